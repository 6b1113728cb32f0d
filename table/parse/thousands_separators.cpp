/*
 * Finds cells that would be numbers but for the separators between their groups of digits. One
 * function turns the candidate separators into bytes of the text's encoding, the other matches
 * those bytes against a cell, so no cell is decoded. The match consumes the cell from the front,
 * and what is left at the end decides.
 */
#include "table/parse/thousands_separators.h"

#include "table/parse/decimal_separator.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace calvane {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// How many digits the text starts with.
std::size_t leadingDigits(std::string_view text) {
    return static_cast<std::size_t>(std::find_if_not(text.begin(), text.end(), isDigit) -
                                    text.begin());
}

} // namespace

std::vector<std::string> thousandsSeparatorBytes(char32_t decimalSeparator, TextEncoding encoding) {
    std::vector<std::string> separators;
    for (const char32_t separator :
         {U' ', U'\u00A0', U'\u202F', otherDecimalSeparator(decimalSeparator)}) {
        std::string bytes = characterBytes(separator, encoding);
        // An empty string is a prefix of every cell, so it must not become a candidate.
        if (separator != decimalSeparator && !bytes.empty())
            separators.push_back(std::move(bytes));
    }
    return separators;
}

bool isGroupedNumber(std::string_view cell, std::string_view decimalSeparator,
                     const std::vector<std::string>& thousandsSeparators) {
    if (!cell.empty() && (cell.front() == '-' || cell.front() == '+'))
        cell.remove_prefix(1);
    const std::size_t firstGroup = leadingDigits(cell);
    // The test for 0 comes first, as front() needs a character.
    if (firstGroup == 0 || firstGroup > 3 || cell.front() == '0')
        return false;
    cell.remove_prefix(firstGroup);
    std::string_view separator;
    for (;;) {
        const auto next =
            std::find_if(thousandsSeparators.begin(), thousandsSeparators.end(),
                         [&](const std::string& candidate) { return cell.starts_with(candidate); });
        // With "," as the decimal separator, "1 234.567" stops here at the ".", and the leftover
        // ".567" fails the last test.
        if (next == thousandsSeparators.end() || (!separator.empty() && *next != separator))
            break;
        const std::string_view rest = cell.substr(next->size());
        if (leadingDigits(rest) != 3)
            return false;
        separator = *next;
        cell = rest.substr(3);
    }
    if (separator.empty())
        return false;
    // "1.234,5" arrives here as ",5"; "1.234," passes too, as the digits may be absent.
    if (!decimalSeparator.empty() && cell.starts_with(decimalSeparator)) {
        cell.remove_prefix(decimalSeparator.size());
        cell.remove_prefix(leadingDigits(cell));
    }
    return cell.empty();
}

} // namespace calvane
