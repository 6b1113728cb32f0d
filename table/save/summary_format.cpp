/*
 * Chooses the kind of file from the end of the path, folding ASCII letters by hand so that no
 * locale matters.
 */
#include "table/save/summary_format.h"

#include <algorithm>
#include <cstddef>

namespace calvane {

namespace {

bool endsWithIgnoringCase(std::string_view text, std::string_view lowerEnd) {
    // A shorter text would make the comparison start before its first character.
    if (text.size() < lowerEnd.size())
        return false;
    return std::equal(lowerEnd.begin(), lowerEnd.end(),
                      text.end() - static_cast<std::ptrdiff_t>(lowerEnd.size()),
                      [](char lower, char character) {
                          // Only the path's letters are folded, so lowerEnd must already be lower
                          // case.
                          return lower == (character >= 'A' && character <= 'Z'
                                               ? static_cast<char>(character - 'A' + 'a')
                                               : character);
                      });
}

} // namespace

SummaryFormat summaryFormatOf(std::string_view path) {
    if (endsWithIgnoringCase(path, ".xlsx"))
        return SummaryFormat::Xlsx;
    if (endsWithIgnoringCase(path, ".ods"))
        return SummaryFormat::Ods;
    // "totals.xlsx.bak" also ends here.
    return SummaryFormat::Csv;
}

} // namespace calvane
