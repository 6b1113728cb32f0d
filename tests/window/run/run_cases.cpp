#include "run_cases.h"

#include "table/core/table_error.h"

#include "support/file_bytes.h"
#include "support/trap_tables.h"

#include <algorithm>
#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace calvane::testing {

namespace {

const std::string decimalTrapTable = "Id;Taxon;Lieu;Longueur;Largeur aile\r\n"
                                     "1;Pinus;A;5.1;2\r\n"
                                     "2;Pinus;C;4,9;\r\n";
const std::string decimalTrapSummary = "Espece;Longueur;\"Largeur aile\"\r\n"
                                       "\"Pinus (Minimum)\";4,9;2\r\n"
                                       "\"Pinus (Maximum)\";4,9;2\r\n"
                                       "\"Pinus (Moyenne)\";4,9;2\r\n";
const std::string decimalTrap =
    "Attention : la colonne « Longueur » a 1 cellule ignorée qui serait un nombre avec le "
    "séparateur décimal « . » (à la ligne 2) ; changez le séparateur décimal de vos réglages "
    "régionaux.";
// A column name with an escape sequence: shown as every message shows it, on its line.
const std::string escapeTrapTable = "Id;Taxon;Lieu;Lon\x1B[2Kgueur\r\n"
                                    "1;Pinus;A;5.1\r\n";
const std::string escapeTrap =
    "Attention : la colonne « Lon\\x1B[2Kgueur » a 1 cellule ignorée qui serait un nombre avec "
    "le séparateur décimal « . » (à la ligne 2) ; changez le séparateur décimal de vos réglages "
    "régionaux.";
// UTF-8 without a mark, and a column without a number: two sentences, one box.
const std::string twoTrapsTable = "Id;Taxon;Lieu;Longueur;Largeur aile\r\n"
                                  "1;\xC3\x89pic\xC3\xA9\x61;A;5,1;NA\r\n";
const std::string twoTraps =
    "Attention : le fichier, sans marque d'ordre des octets, a été lu en Windows-1252, mais ses "
    "octets sont de l'UTF-8 : les noms d'espèces et de colonnes peuvent être déformés (« Ã© » "
    "pour « é ») ; enregistrez le fichier en UTF-8 avec une marque d'ordre des octets.\r"
    "Attention : la colonne « Largeur aile » ne contient aucun nombre ; son minimum, son maximum "
    "et sa moyenne restent vides dans le résumé.";

const std::vector<std::string> succeeded{openDialog, savingNoticeText, saveDialog, successText};

std::vector<std::string> plus(std::vector<std::string> seen, const std::string& more) {
    seen.push_back(more);
    return seen;
}

// The system's error numbers for the failures: the C runtime's on POSIX systems, the system's
// own on Windows, where a missing folder and a file in the way of one are the same error.
#ifdef _WIN32
constexpr int fileNotFound = ERROR_FILE_NOT_FOUND;
constexpr int folderIsAFile = ERROR_PATH_NOT_FOUND;
constexpr int folderMissing = ERROR_PATH_NOT_FOUND;
#else
constexpr int fileNotFound = ENOENT;
constexpr int folderIsAFile = ENOTDIR;
constexpr int folderMissing = ENOENT;
#endif

std::string failureMessage(RunFailure failure, const std::filesystem::path& folder) {
    switch (failure) {
    case RunFailure::None:
        break;
    case RunFailure::InputMissing:
        return cannotOpenFileMessage(pathIn(folder, "missing.csv"), fileNotFound);
    case RunFailure::LineWithoutSpecies:
        return listIndexOutOfBoundsMessage(1);
    case RunFailure::OutputUnderAFile:
        return cannotCreateFileMessage(pathIn(folder, "not-a-folder/out.csv"), folderIsAFile);
    case RunFailure::OutputFolderMissing:
        return cannotCreateFileMessage(pathIn(folder, "no-folder/out.csv"), folderMissing);
    case RunFailure::OutputIsTheInput:
        return sameFileAsInputMessage(pathIn(folder, runOutput));
    case RunFailure::PipeNobodyReads:
        return noPipeReaderMessage(pathIn(folder, "pipe.csv"));
    }
    return {};
}

} // namespace

std::vector<RunCase> runCases() {
    const std::string old = "old";
    const std::vector<std::string> toTheSaveDialog{openDialog, savingNoticeText, saveDialog};
    std::vector<RunCase> cases{
        {"OpenCancelled", {std::nullopt}, {openDialog}, RunFailure::None, old, old},
        {"Saved", {"table.csv", runOutput}, succeeded, RunFailure::None, {}, runSummary},
        {"SavedOverAFile", {"table.csv", runOutput}, succeeded, RunFailure::None, old, runSummary},
        {"SavedWithoutExtension",
         {"table.csv", "out"},
         succeeded,
         RunFailure::None,
         {},
         runSummary},
        {"SaveCancelled", {"table.csv", std::nullopt}, succeeded, RunFailure::None, {}, {}},
        {"SavedWithATrap",
         {"decimal-trap.csv", runOutput},
         plus(succeeded, decimalTrap),
         RunFailure::None,
         {},
         decimalTrapSummary},
        {"EscapeSequenceInAColumnName",
         {"escape-trap.csv", std::nullopt},
         plus(succeeded, escapeTrap),
         RunFailure::None,
         {},
         {}},
        {"SaveCancelledWithTwoTraps",
         {"two-traps.csv", std::nullopt},
         plus(succeeded, twoTraps),
         RunFailure::None,
         {},
         {}},
        {"InputMissing", {"missing.csv"}, {openDialog}, RunFailure::InputMissing, {}, {}},
        {"DataLineWithoutSpecies",
         {"short.csv"},
         {openDialog},
         RunFailure::LineWithoutSpecies,
         old,
         old},
        {"OutputFolderIsAFile",
         {"table.csv", "not-a-folder/out.csv"},
         toTheSaveDialog,
         RunFailure::OutputUnderAFile,
         {},
         {}},
        {"OutputFolderMissing",
         {"table.csv", "no-folder/out.csv"},
         toTheSaveDialog,
         RunFailure::OutputFolderMissing,
         {},
         {}},
        // Whatever the dialog was given, the table read is never replaced by its summary.
        {"SavedOverTheTableRead",
         {runOutput, runOutput},
         toTheSaveDialog,
         RunFailure::OutputIsTheInput,
         runTable,
         runTable},
    };
#ifndef _WIN32
    // The window stays responsive: a pipe that nobody reads is refused at once.
    cases.push_back({"PipeNobodyReads",
                     {"table.csv", "pipe.csv"},
                     toTheSaveDialog,
                     RunFailure::PipeNobodyReads,
                     {},
                     {}});
#endif
    // The window reads and writes Windows-1252 whatever code page calvane-cli was given.
    for (const TrapTable& trap : trapTables())
        cases.push_back({"TrapTable_" + trap.name,
                         {trap.name + ".csv", std::nullopt},
                         trap.window.empty() ? succeeded : plus(succeeded, trap.window),
                         RunFailure::None,
                         {},
                         {}});
    return cases;
}

void writeRunFolder(const std::filesystem::path& folder) {
    writeBytes(folder / "table.csv", runTable);
    writeBytes(folder / "short.csv", "Id;Taxon;Lieu;Longueur\r\n1;Pinus;A;3\r\n2\r\n");
    writeBytes(folder / "decimal-trap.csv", decimalTrapTable);
    writeBytes(folder / "escape-trap.csv", escapeTrapTable);
    writeBytes(folder / "two-traps.csv", twoTrapsTable);
    writeBytes(folder / "not-a-folder", "");
    for (const TrapTable& table : trapTables())
        writeBytes(folder / std::filesystem::path(
                                std::u8string(table.name.begin(), table.name.end()) + u8".csv"),
                   table.bytes);
#ifndef _WIN32
    ::mkfifo((folder / "pipe.csv").c_str(), 0600);
#endif
}

std::string pathIn(const std::filesystem::path& folder, const std::string& name) {
    std::filesystem::path path = folder / std::u8string(name.begin(), name.end());
    path.make_preferred();
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

std::string errorBox(const std::string& failure) {
    return "Erreur : \r" + failure;
}

std::vector<std::string> expectedSeen(const RunCase& run, const std::filesystem::path& folder) {
    std::vector<std::string> seen = run.seen;
    if (run.failure != RunFailure::None)
        seen.push_back(errorBox(failureMessage(run.failure, folder)));
    return seen;
}

} // namespace calvane::testing
