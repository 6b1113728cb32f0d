#pragma once

#include "table/statistics/kept_numbers.h"

#include <cstddef>

namespace calvane {

// The first quartile, the median and the third quartile of a list of numbers: for quarter 1, 2
// and 3, the value at position (n - 1)·quarter/4 among the n numbers in order, interpolated
// linearly between the two numbers around it (QUARTILE.INC, R's default). Each is the exact
// value rounded once to a double. A zero among the numbers in order is +0.0, whichever of -0.0
// and +0.0 the list holds: the two are equal in order, and the result must not depend on which
// of them happens to stand where. Between two numbers, an exact zero is +0.0 too, and a value
// too small for a double keeps its sign: -0.0 when negative.
struct Quartiles {
    double first;
    double median;
    double third;

    // quarter is 1, 2 or 3.
    double ofQuarter(unsigned quarter) const {
        return quarter == 1 ? first : quarter == 2 ? median : third;
    }
};

// The three quartiles of numbers, which must not be empty, worked out together: they share the
// passes over the numbers. The numbers are only read, never moved, and the memory used beyond
// them stays below a megabyte however long the list.
Quartiles quartiles(const KeptNumbers& numbers);

// The quartiles of one list, worked out together the first time one of them is asked for and
// then kept: a summary's three quartile rows, and its rows made again, go over the list once. A
// list that has grown since has them worked out again.
class KeptQuartiles {
  public:
    // numbers must not be empty.
    double quartile(const KeptNumbers& numbers, unsigned quarter) {
        if (m_count != numbers.size()) {
            m_quartiles = quartiles(numbers);
            m_count = numbers.size();
        }
        return m_quartiles.ofQuarter(quarter);
    }

  private:
    Quartiles m_quartiles{};
    // The numbers m_quartiles are of; 0 before any, as no list of none has quartiles.
    std::size_t m_count = 0;
};

} // namespace calvane
