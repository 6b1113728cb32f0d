/*
 * Builds the table of runs that a test plays through a front end: the answers given to the
 * dialogs, the boxes the user should see, and the output file's bytes before and after.
 * writeRunFolder must fill the folder first, since the answers name its files. Most texts are
 * written out here, but a failure whose message holds a path or a system error is kept as a
 * RunFailure, and expectedSeen turns it into the error box once the folder is known. The other
 * failing runs carry their whole box in their texts.
 */
#include "run_cases.h"

#include "table/core/table_error.h"

#include "support/file_bytes.h"
#include "support/trap_tables.h"
#include "support/user_files.h"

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
// The cell 5.1 is ignored for its decimal point, so 4,9 is the column's single number and serves
// as minimum, maximum and mean at once.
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
// The table's é is the two bytes C3 A9, which read as « Ã© » in Windows-1252. Its last column
// holds NA alone, hence the second sentence. A lone carriage return separates the two.
const std::string twoTraps =
    "Attention : le fichier, sans marque d'ordre des octets, a été lu en Windows-1252, mais ses "
    "octets sont de l'UTF-8 : les noms d'espèces et de colonnes peuvent être déformés (« Ã© » "
    "pour « é ») ; enregistrez le fichier en \"CSV UTF-8\" dans le tableur, ou utilisez "
    "calvane-cli -c 65001.\r"
    "Attention : la colonne « Largeur aile » ne contient aucun nombre ; son minimum, son maximum "
    "et sa moyenne restent vides dans le résumé.";

// A save dialog that is cancelled ends with the success text as well, so the cancelled cases use
// this same sequence.
const std::vector<std::string> succeeded{openDialog, savingNoticeText, saveDialog, successText};

// A run that succeeds with warnings: they follow the notice, after a blank line, before the save.
std::vector<std::string> warned(const std::string& warnings) {
    // Notice and warnings make one string because they are shown in one box; two entries would
    // stand for two boxes.
    return {openDialog, savingNoticeText + ("\r\r" + warnings), saveDialog, successText};
}

// A run that fails while reading: its error box, whose lines are broken with a lone carriage
// return.
std::vector<std::string> failed(const std::string& lines) {
    // No saving notice and no save dialog: the run stops before it has anything to save.
    return {openDialog, "Erreur : \r" + lines};
}

// The tables users made, and what the window says of them.
const std::string penguins = "penguins-point-virgule.csv";
// Shared by two runs of the same file: one fails because the species column is not there, the
// other reads column 1 and ends with a warning. Read with semicolons, the file has a single
// column.
const std::string commaWarning =
    "Attention : ce fichier semble séparé par des virgules (« , »), pas par des points-virgules "
    ": son en-tête a 8 champs séparés par des virgules ; enregistrez-le au format « CSV "
    "(point-virgule) » dans le tableur.";
// This is a warning and not a failure: the run goes on to the save dialog with what was read
// before the first null byte.
const std::string utf16Warning =
    "Attention : le fichier semble écrit en UTF-16 sans marque d'ordre des octets (un octet sur "
    "deux est nul), et sa lecture s'est arrêtée au premier octet nul ; enregistrez-le en \"CSV "
    "UTF-8\" dans le tableur, ou en UTF-16 avec une marque d'ordre des octets.";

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

// Makes the message from the folder of the current test, because it names a full path, and from
// the system's error number where there is one. The switch has no default, so a compiler that
// checks enumerations can point out a new RunFailure that has no message yet.
std::string failureMessage(RunFailure failure, const std::filesystem::path& folder) {
    switch (failure) {
    case RunFailure::None:
        break;
    case RunFailure::InputMissing:
        return cannotOpenFileMessage(pathIn(folder, "missing.csv"), fileNotFound);
    case RunFailure::LineWithoutSpecies:
        return listIndexOutOfBoundsMessage(1) +
               "\nligne 3 : la colonne 2 de l'espèce est demandée, la ligne a 1 colonne";
    case RunFailure::OutputUnderAFile:
        // writeRunFolder makes not-a-folder an ordinary file, so a path that goes through it
        // cannot be created.
        return cannotCreateFileMessage(pathIn(folder, "not-a-folder/out.csv"), folderIsAFile);
    case RunFailure::OutputFolderMissing:
        return cannotCreateFileMessage(pathIn(folder, "no-folder/out.csv"), folderMissing);
    case RunFailure::OutputIsTheInput:
        // The case gives the output's name to both dialogs, so the table read is the very file the
        // summary would replace.
        return sameFileAsInputMessage(pathIn(folder, runOutput));
    case RunFailure::PipeNobodyReads:
        return noPipeReaderMessage(pathIn(folder, "pipe.csv"));
    case RunFailure::OleWorkbook:
        return workbookMessage(pathIn(folder, "penguins.xls"), ".xls");
    }
    // Reached for RunFailure::None, for which expectedSeen does not ask a message.
    return {};
}

} // namespace

// The values of a case are, in order, its name, the dialogs' answers, the boxes seen, the failure,
// the output file's bytes before and after, and, where they differ from the usual ones, the
// species column and the first measure column. Empty braces for the bytes mean no file. A case
// built with failed() has RunFailure::None because its error box is already among the boxes seen;
// giving it a failure too would expect a second box.
std::vector<RunCase> runCases() {
    // Given both before and after, this shows that a run which stops early leaves an earlier
    // output as it was.
    const std::string old = "old";
    // For runs that read their table well and fail on the output: the error box that expectedSeen
    // adds takes the place of the success text.
    const std::vector<std::string> toTheSaveDialog{openDialog, savingNoticeText, saveDialog};
    // In SavedWithoutExtension the typed name is \"out\"; the front adds the default extension, so
    // the summary is expected in the same file as for the other cases.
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
        // The same table saved as a workbook by LibreOffice Calc: the same summary.
        {"SavedFromAnXlsxWorkbook",
         {"run-table.xlsx", runOutput},
         succeeded,
         RunFailure::None,
         {},
         runSummary},
        {"SavedFromAnOdsWorkbook",
         {"run-table.ods", runOutput},
         succeeded,
         RunFailure::None,
         {},
         runSummary},
        {"SavedWithATrap",
         {"decimal-trap.csv", runOutput},
         warned(decimalTrap),
         RunFailure::None,
         {},
         decimalTrapSummary},
        {"EscapeSequenceInAColumnName",
         {"escape-trap.csv", std::nullopt},
         warned(escapeTrap),
         RunFailure::None,
         {},
         {}},
        {"SaveCancelledWithTwoTraps",
         {"two-traps.csv", std::nullopt},
         warned(twoTraps),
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
    // The files users give by mistake: each is said to be what it is, before the save.
    const std::vector<RunCase> userMistakes{
        {"CommaSeparatedWithTheDefaultColumns",
         {"penguins.csv"},
         failed("Index de liste hors limites (4)\rligne 2 : la colonne 5 de l'espèce est "
                "demandée, la ligne a 1 colonne\r" +
                commaWarning),
         RunFailure::None,
         old,
         old,
         5,
         22},
        {"CommaSeparatedFromTheFirstColumn",
         {"penguins.csv", std::nullopt},
         warned(commaWarning),
         RunFailure::None,
         {},
         {},
         1,
         3},
        {"TabSeparated",
         {"tab-separated.csv"},
         failed("Index de liste hors limites (1)\rligne 2 : la colonne 2 de l'espèce est "
                "demandée, la ligne a 1 colonne\rAttention : ce fichier semble séparé par des "
                "tabulations, pas par des points-virgules : son en-tête a 5 champs séparés par "
                "des tabulations ; enregistrez-le au format « CSV (point-virgule) » dans le "
                "tableur."),
         RunFailure::None,
         {},
         {}},
        // A workbook reads as its CSV export does: the same findings of the same columns.
        {"XlsxWorkbook",
         {"penguins.xlsx", std::nullopt},
         warned("Attention : le tableau a 8 colonnes ; la première colonne des mesures (22) "
                "n'existe pas.\rAttention : la colonne de l'espèce (5, « flipper_length_mm ») "
                "ne contient que des nombres."),
         RunFailure::None,
         {},
         {},
         5,
         22},
        {"XlsWorkbook", {"penguins.xls"}, {openDialog}, RunFailure::OleWorkbook, {}, {}},
        {"Utf16WithoutAMark",
         {"utf16-without-mark.csv", std::nullopt},
         warned(utf16Warning),
         RunFailure::None,
         {},
         {}},
        {"FirstMeasureColumnPastTheHeader",
         {penguins, std::nullopt},
         warned("Attention : le tableau a 8 colonnes ; la première colonne des mesures (22) "
                "n'existe pas.\rAttention : la colonne de l'espèce (5, « flipper_length_mm ») "
                "ne contient que des nombres."),
         RunFailure::None,
         {},
         {},
         5,
         22},
        {"SpeciesColumnPastTheLine",
         {penguins},
         failed("Index de liste hors limites (8)\rligne 2 : la colonne 9 de l'espèce est "
                "demandée, la ligne a 8 colonnes"),
         RunFailure::None,
         old,
         old,
         9,
         22},
        {"EmptyLineAtTheEnd",
         {"penguins-empty-line.csv"},
         failed("Index de liste hors limites (0)\rligne 346 : ligne vide"),
         RunFailure::None,
         {},
         {},
         1,
         22},
        {"LinesOfSeparatorsAlone",
         {"separators-alone.csv", runOutput},
         warned("Attention : 2 lignes n'ont pas d'espèce (première : ligne 4)."),
         RunFailure::None,
         {},
         runSummary + "\" (Minimum)\";;\r\n\" (Maximum)\";;\r\n\" (Moyenne)\";;\r\n"},
        {"SpeciesColumnOfNumbers",
         {"table.csv", std::nullopt},
         warned("Attention : la colonne de l'espèce (4, « Longueur ») ne contient que des "
                "nombres."),
         RunFailure::None,
         {},
         {},
         4,
         5},
    };
    // In the cases added here, the index in the message is one less than the column asked for:
    // species column 5 gives (4), and column 9 gives (8).
    cases.insert(cases.end(), userMistakes.begin(), userMistakes.end());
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
                         trap.window.empty() ? succeeded : warned(trap.window),
                         RunFailure::None,
                         {},
                         {}});
    return cases;
}

// Creates the inputs under the names that the cases give as answers. Two names are left out
// because their absence is what is tested: missing.csv and no-folder. The output file is not
// written here either; its earlier bytes belong to the case.
void writeRunFolder(const std::filesystem::path& folder) {
    writeBytes(folder / "table.csv", runTable);
    // The last line has one column, too few for the species in column 2.
    writeBytes(folder / "short.csv", "Id;Taxon;Lieu;Longueur\r\n1;Pinus;A;3\r\n2\r\n");
    writeBytes(folder / "decimal-trap.csv", decimalTrapTable);
    writeBytes(folder / "escape-trap.csv", escapeTrapTable);
    writeBytes(folder / "two-traps.csv", twoTrapsTable);
    writeBytes(folder / "not-a-folder", "");
    // These are copied byte for byte from the users' files and keep their names, which the
    // expected messages and the cases repeat.
    for (const char* name : {"penguins.csv", "penguins.xlsx", "penguins.xls", penguins.c_str(),
                             "run-table.xlsx", "run-table.ods"})
        writeBytes(folder / name, userFile(name));
    // The file already ends its last line, so one more line break makes an empty line, the 346th
    // that the message names.
    writeBytes(folder / "penguins-empty-line.csv", userFile(penguins) + "\n");
    // Without a semicolon the line is a single column, so asking for the species in column 2 fails
    // with index 1.
    writeBytes(folder / "tab-separated.csv", "Id\tTaxon\tLieu\tLongueur\tLargeur aile\r\n"
                                             "1\tPinus\tA\t5,1\t2\r\n");
    writeBytes(folder / "utf16-without-mark.csv", utf16WithoutMark(runTable));
    writeBytes(folder / "separators-alone.csv", runTable + ";;;;\r\n;;;;\r\n");
    // The names are taken as UTF-8 when the path is made, as pathIn does with the answers, so that
    // a name with accents leads to the same file on Windows.
    for (const TrapTable& table : trapTables())
        writeBytes(folder / std::filesystem::path(
                                std::u8string(table.name.begin(), table.name.end()) + u8".csv"),
                   table.bytes);
#ifndef _WIN32
    ::mkfifo((folder / "pipe.csv").c_str(), 0600);
#endif
}

// Takes and returns UTF-8 text. make_preferred matters on Windows, where the slash in
// \"no-folder/out.csv\" becomes a backslash; elsewhere it changes nothing.
std::string pathIn(const std::filesystem::path& folder, const std::string& name) {
    std::filesystem::path path = folder / std::u8string(name.begin(), name.end());
    path.make_preferred();
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// The box breaks its lines with a lone carriage return, while failureMessage may hold line feeds:
// \"a\\nb\" becomes \"Erreur : \\ra\\rb\". The replacement comes last and so covers the whole
// text.
std::string errorBox(const std::string& failure) {
    std::string box = "Erreur : \r" + failure;
    std::replace(box.begin(), box.end(), '\n', '\r');
    return box;
}

// Adds the error box at the end, since a failure is the last thing such a run shows. Without a
// failure the case's own list is returned as it is.
std::vector<std::string> expectedSeen(const RunCase& run, const std::filesystem::path& folder) {
    std::vector<std::string> seen = run.seen;
    if (run.failure != RunFailure::None)
        seen.push_back(errorBox(failureMessage(run.failure, folder)));
    return seen;
}

} // namespace calvane::testing
