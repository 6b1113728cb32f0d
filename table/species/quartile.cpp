#include "table/species/quartile.h"

#include "table/species/exact_sum.h"

#include <algorithm>

namespace calvane {

double quartile(KeptNumbers& numbers, unsigned quarter) {
    // The position in quarters: below it lies the lower number, frac quarters of the way on.
    const std::size_t position = (numbers.size() - 1) * quarter;
    const std::size_t lower = position / 4;
    const unsigned frac = static_cast<unsigned>(position % 4);
    std::nth_element(numbers.begin(), numbers.begin() + static_cast<std::ptrdiff_t>(lower),
                     numbers.end());
    const double low = numbers[lower];
    if (frac == 0)
        return low;
    const double high =
        *std::min_element(numbers.begin() + static_cast<std::ptrdiff_t>(lower) + 1, numbers.end());
    // low + (high - low)·frac/4 = (low·(4 - frac) + high·frac) / 4, summed exactly.
    ExactSum sum;
    sum.addDouble(low, 4 - frac);
    sum.addDouble(high, frac);
    const ExactSum::Value exact = sum.value();
    return nearestDouble(exact.magnitude, false, exact.exponent - 2, exact.negative);
}

} // namespace calvane
