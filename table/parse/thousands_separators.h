#pragma once

#include "table/text/code_page.h"

#include <string>
#include <string_view>
#include <vector>

namespace calvane {

// The thousands separators people and spreadsheets put in numbers: the space, the no-break
// space and the narrow no-break space (as French writes "1 234,5"), and the other decimal
// separator ("1.234,5", "1,234.5"). Their bytes in the text's encoding, leaving out those it
// lacks and the decimal separator in use.
std::vector<std::string> thousandsSeparatorBytes(char32_t decimalSeparator, TextEncoding encoding);

// Whether a cell would read as a number without its thousands separators: an optional sign,
// one to three digits of which the first is not 0, one or more groups of a thousands separator
// and three digits (the same separator every time), then optionally the decimal separator and
// digits. The separators are bytes in the text's encoding.
bool isGroupedNumber(std::string_view cell, std::string_view decimalSeparator,
                     const std::vector<std::string>& thousandsSeparators);

} // namespace calvane
