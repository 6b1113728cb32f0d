#pragma once

#include "table/species/exact_sum.h"

#include <cstdint>

namespace calvane {

// The exact sum and sum of squares of one species' numbers in one measure: what the sample
// standard deviation needs, in constant memory, the same whatever pieces the numbers came in.
struct SpreadSums {
    void add(double value) {
        sum.addDouble(value);
        sumOfSquares.addSquare(value);
    }

    ExactSum sum;
    ExactSum sumOfSquares;
};

// The sample standard deviation (divisor count - 1) of the numbers summed, the double nearest
// to the exact value; count is how many numbers were added, at least 2.
double standardDeviation(const SpreadSums& sums, std::uint64_t count);

} // namespace calvane
