#pragma once

#include "table/statistics/kept_numbers.h"
#include "table/statistics/quantile_position.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace calvane {

// The first quartile, the median and the third quartile of a list of numbers, by a definition
// of quantiles (R's default, QUARTILE.INC, unless told). Each is the exact value rounded once to
// a double. A zero among the numbers in order is +0.0, whichever of -0.0 and +0.0 the list
// holds: the two are equal in order, and the result must not depend on which of them happens to
// stand where. Between two numbers, an exact zero is +0.0 too, and a value too small for a
// double keeps its sign: -0.0 when negative.
struct Quartiles {
    double first;
    double median;
    double third;
};

// The three quartiles of numbers, which must not be empty, worked out together: they share the
// passes over the numbers. The numbers are only read, never moved, and the memory used beyond
// them stays below a megabyte however long the list.
Quartiles quartiles(const KeptNumbers& numbers, QuantileType type = defaultQuantileType);

// What a summary asks of the order of each list: its quantiles at some probabilities, and its
// interquartile range, by one definition.
struct QuantileRequest {
    std::vector<Probability> probabilities;
    bool interquartileRange = false;
    QuantileType type = defaultQuantileType;
};

// The quantile at each probability asked, in order, rounded as Quartiles are; the
// interquartile range, the exact difference of the third and first quartiles rounded once (0
// when not asked).
struct QuantileValues {
    std::vector<double> quantiles;
    double interquartileRange = 0.0;
};

// The values asked of numbers, which must not be empty, found in the same passes over them as
// the quartiles.
QuantileValues quantileValues(const KeptNumbers& numbers, const QuantileRequest& request);

// The quantile values of one list, worked out together the first time they are asked for and
// then kept: a summary's quantile rows, and its rows made again, go over the list once. A list
// that has grown since has them worked out again. The request must be the same every time.
class KeptQuantiles {
  public:
    // numbers must not be empty.
    const QuantileValues& values(const KeptNumbers& numbers, const QuantileRequest& request) {
        if (m_count != numbers.size()) {
            m_values = quantileValues(numbers, request);
            m_count = numbers.size();
        }
        return m_values;
    }

  private:
    QuantileValues m_values;
    // The numbers m_values are of; 0 before any, as no list of none has quantiles.
    std::size_t m_count = 0;
};

} // namespace calvane
