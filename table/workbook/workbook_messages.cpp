/*
 * Builds the French sentences with which the reading of a workbook fails, and throws nothing
 * itself. Each function returns one finished string, in which the names of files, sheets and
 * entries go through shownText; detail alone is put in as given.
 */
#include "table/workbook/workbook_messages.h"

#include "table/core/table_error.h"

#include <cstddef>
#include <string>
#include <vector>

namespace calvane {

std::string damagedWorkbookMessage(const std::string& path, const std::string& detail) {
    return "Le classeur \"" + shownText(path) + "\" est endommagé : " + detail;
}

std::string encryptedWorkbookMessage(const std::string& path) {
    return "Le classeur \"" + shownText(path) +
           "\" est chiffré : enregistrez-le sans mot de passe dans le tableur, puis ouvrez-le";
}

std::string notAWorkbookMessage(const std::string& path) {
    return "Le fichier \"" + shownText(path) +
           "\" est une archive ZIP, pas un classeur de tableur (.xlsx, .xlsm ou .ods) ni un "
           "fichier CSV";
}

std::string missingSheetMessage(const std::string& path, const std::string& sheet,
                                const std::vector<std::string>& sheets) {
    // An empty list would leave the sentence below without an ending, so it gets a text of its
    // own.
    if (sheets.empty())
        return "Le classeur \"" + shownText(path) + "\" n'a aucune feuille";
    std::string names;
    // The comma goes before each name but the first: Ventes and Stock give « Ventes », « Stock ».
    for (std::size_t i = 0; i < sheets.size(); ++i)
        names += (i ? ", « " : "« ") + shownText(sheets[i]) + " »";
    return "Le classeur \"" + shownText(path) + "\" n'a pas de feuille « " + shownText(sheet) +
           " » : ses feuilles sont " + names;
}

std::string inflatingEntryMessage(const std::string& path, const std::string& entry) {
    return "Le classeur \"" + shownText(path) + "\" est refusé : son élément « " +
           shownText(entry) + " » se décompresse bien au-delà de ce que fait un classeur";
}

} // namespace calvane
