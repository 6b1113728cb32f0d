#include "table/statistics/quantile_position.h"

#include "table/statistics/big_natural.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace calvane {

namespace {

// The rank of the number at 1-based place, places past either end standing for the end.
std::size_t rankAt(UInt128 place, std::size_t count) {
    return static_cast<std::size_t>(std::clamp<UInt128>(place, 1, count) - 1);
}

// The number at 1-based place alone.
QuantilePosition at(UInt128 place, std::size_t count) {
    const std::size_t rank = rankAt(place, count);
    return {rank, rank, 0, 1};
}

// weight / denominator of the way from the number at 1-based place to the next.
QuantilePosition between(UInt128 place, UInt128 weight, UInt128 denominator, std::size_t count) {
    // Both below 2^64: the weight is below the denominator, at most 800.
    const auto narrowWeight = static_cast<std::uint64_t>(weight);
    const auto narrowDenominator = static_cast<std::uint64_t>(denominator);
    const std::uint64_t divisor = std::gcd(narrowWeight, narrowDenominator);
    return {rankAt(place, count), rankAt(place + 1, count), narrowWeight / divisor,
            narrowDenominator / divisor};
}

} // namespace

QuantilePosition quantilePosition(std::size_t count, Probability probability, QuantileType type) {
    // Every position is a fraction, held exactly: p = u / v, n·u below 2^72.
    const UInt128 n = count;
    const UInt128 u = probability.numerator;
    const UInt128 v = probability.denominator;
    switch (type) {
    case QuantileType::InverseDistribution:
    case QuantileType::AveragedInverseDistribution: {
        // The number at place n·p; at a whole n·p, the next one too, and halfway between them
        // for the averaged inverse.
        const UInt128 place = n * u / v;
        if (n * u % v != 0)
            return at(place + 1, count);
        return type == QuantileType::InverseDistribution ? at(place, count)
                                                         : between(place, 1, 2, count);
    }
    case QuantileType::NearestEvenRank: {
        // The number nearest to place n·p - 1/2, the even place when two are as near.
        if (2 * n * u < v)
            return at(1, count);
        const UInt128 twice = 2 * n * u - v;
        const UInt128 place = twice / (2 * v);
        const bool onPlace = twice % (2 * v) == 0;
        return at(onPlace && place % 2 == 0 ? place : place + 1, count);
    }
    default:
        break;
    }
    // The others: a 1-based position numerator / denominator, between two numbers.
    UInt128 numerator = 0;
    UInt128 denominator = v;
    switch (type) {
    case QuantileType::LinearDistribution:
        numerator = n * u;
        break;
    case QuantileType::Midpoints:
        numerator = 2 * n * u + v;
        denominator = 2 * v;
        break;
    case QuantileType::Weibull:
        numerator = (n + 1) * u;
        break;
    case QuantileType::MedianUnbiased:
        numerator = (3 * n + 1) * u + v;
        denominator = 3 * v;
        break;
    case QuantileType::NormalUnbiased:
        numerator = (8 * n + 2) * u + 3 * v;
        denominator = 8 * v;
        break;
    default: // Linear
        numerator = (n - 1) * u + v;
        break;
    }
    return between(numerator / denominator, numerator % denominator, denominator, count);
}

} // namespace calvane
