#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The runs of the main window's button, written once: each front end's test program (the fake
// one, the Qt window, the Windows window) plays them through its own dialogs and boxes, in a
// folder laid out by writeRunFolder, and checks what the user was shown and what was written.
namespace calvane::testing {

// The failure a run ends with, whose error box names a file of the folder.
enum class RunFailure {
    None,
    InputMissing,
    LineWithoutSpecies,
    OutputUnderAFile,
    OutputFolderMissing,
    OutputIsTheInput,
    PipeNobodyReads,
    OleWorkbook,
};

struct RunCase {
    std::string name;
    // The file dialogs' answers in order: a name in the folder ('/' between folders), or
    // nothing for a cancel.
    std::vector<std::optional<std::string>> answers;
    // What the user is shown before the failure, if any: the file dialogs' names
    // ("OpenDialog1", "SaveDialog1") and the message boxes' texts.
    std::vector<std::string> seen;
    RunFailure failure = RunFailure::None;
    std::optional<std::string> before;  // out.csv before the run; nothing when there is none
    std::optional<std::string> written; // out.csv after the run; nothing when there is none
    // The number boxes' values.
    std::int64_t speciesColumn = 2;
    std::int64_t firstMeasureColumn = 4;
};

// What a run shows, in the very words the user reads: a changed text fails every front end's
// tests.
inline const std::string savingNoticeText =
    "On va passer maintenant à l'enregistrement du résultat !";
inline const std::string successText = "Le fichier a été traité avec succès.";
// The error box of a failure with this message: a lone carriage return after "Erreur : " and
// between the message's lines.
std::string errorBox(const std::string& failure);

inline const std::string openDialog = "OpenDialog1";
inline const std::string saveDialog = "SaveDialog1";
inline const std::string runOutput = "out.csv";

// The table read by most runs, and its summary with the window's three rows.
inline const std::string runTable = "Id;Taxon;Lieu;Longueur;Largeur aile\r\n"
                                    "1;Pinus;A;5,1;2\r\n"
                                    "2;Pinus;C;4,9;\r\n";
inline const std::string runSummary = "Espece;Longueur;\"Largeur aile\"\r\n"
                                      "\"Pinus (Minimum)\";4,9;2\r\n"
                                      "\"Pinus (Maximum)\";5,1;2\r\n"
                                      "\"Pinus (Moyenne)\";5;2\r\n";

// Every case, the trap tables' included.
std::vector<RunCase> runCases();

// Writes the tables the cases read into folder.
void writeRunFolder(const std::filesystem::path& folder);

// A name of the folder as the program is given it, with the system's separators, UTF-8.
std::string pathIn(const std::filesystem::path& folder, const std::string& name);

// What the user is shown in that folder: the case's lines, then its failure's error box.
std::vector<std::string> expectedSeen(const RunCase& run, const std::filesystem::path& folder);

} // namespace calvane::testing
