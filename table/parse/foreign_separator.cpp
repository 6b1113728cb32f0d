/*
 * Guesses a header's separator by counting commas and tabulations outside quotation marks in a
 * single pass.
 */
#include "table/parse/foreign_separator.h"

namespace calvane {

std::optional<ForeignSeparator> foreignSeparator(std::string_view header) {
    std::size_t commas = 0;
    std::size_t tabs = 0;
    bool quoted = false;
    for (const char byte : header) {
        // A doubled quotation mark flips the state twice and so leaves it unchanged.
        if (byte == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (byte == ';')
            return std::nullopt;
        else if (byte == ',')
            ++commas;
        else if (byte == '\t')
            ++tabs;
    }
    if (commas == 0 && tabs == 0)
        return std::nullopt;
    // Fields are one more than separators: "a,b,c" has 2 commas and 3 fields.
    return tabs >= commas ? ForeignSeparator{'\t', tabs + 1} : ForeignSeparator{',', commas + 1};
}

} // namespace calvane
