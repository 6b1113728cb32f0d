/*
 * Gives the save tests one small summary, its expected bytes, and helpers that turn a save's
 * outcome into a value to compare with the exact message.
 */
#include "save_support.h"

#include "table/core/table_error.h"
#include "table/save/summary_file.h"
#include "table/summary/summary_file_bytes.h"
#include "table/text/code_page.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

namespace calvane::testing {

const FieldList summaryLines = {"Espece;Longueur;\"Largeur aile\"", "\"Pinus (Minimum)\";4,9;2",
                                "\"Pinus (Maximum)\";5,1;2", "\"Pinus (Moyenne)\";5;2"};
// Must stay below summaryLines, which it reads: globals in one source file are initialised in
// order of definition.
const std::string summaryBytes = summaryFileBytes(summaryLines, CodePage::Windows1252);
const std::string earlierResults = "Espece;Masse\r\n\"Abies (Minimum)\";3\r\n";

std::string writeError(const std::string& path, int error) {
    return "Erreur d'écriture dans le flux du fichier \"" + path + "\". " + std::strerror(error);
}

std::optional<std::string> save(const std::string& path) {
    try {
        // An exception that is not a TableError passes through to the caller.
        SaveToFile(SummaryFileBytes(summaryLines, CodePage::Windows1252), path);
    } catch (const TableError& error) {
        return error.what();
    }
    return std::nullopt;
}

std::string cannotCreate(const std::string& path, int error) {
    return "Impossible de créer le fichier \"" + path + "\". " + std::strerror(error);
}

mode_t modeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    // Drops the file type, so 0100644 gives 0644; after a failed stat the zeroed status gives 0.
    return status.st_mode & 07777;
}

} // namespace calvane::testing
