#pragma once

#include "table/species/kept_numbers.h"

namespace calvane {

// The value at position (n - 1)·quarter/4 among the n numbers in order, interpolated linearly
// between the two numbers around it (QUARTILE.INC, R's default): quarter 1, 2 and 3 give the
// first quartile, the median and the third quartile. The exact value rounded once to a double.
// The numbers are reordered where they are, and must not be empty.
double quartile(KeptNumbers& numbers, unsigned quarter);

} // namespace calvane
