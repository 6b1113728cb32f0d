#pragma once

#include <string_view>

namespace calvane {

// Reads a cell as a number: spaces, an optional sign, digits with at most one decimal separator
// (at least one of the two), an optional exponent (E or e, an optional sign, digits read while
// the exponent stays below 500), spaces, and nothing else. The value is the correctly rounded
// double. Returns false for any other text and for a value beyond the double range; a value too
// small for a double reads as a subnormal or zero.
//
// decimalSeparator holds the separator's bytes in the text's encoding; empty when that
// encoding cannot hold it, so no text has one.
bool readCellNumber(std::string_view cell, std::string_view decimalSeparator, double& value);

} // namespace calvane
