#pragma once

#include <cstddef>
#include <cstdint>

namespace calvane {

// How a sample quantile is read off the numbers in order: the nine definitions of Hyndman and
// Fan (1996), numbered as they and R's quantile(type =) number them. The first three step from
// one number to the next, the others interpolate linearly between the two around a position.
enum class QuantileType : unsigned char {
    InverseDistribution = 1,     // the inverse of the empirical distribution function
    AveragedInverseDistribution, // the same, averaged where it jumps
    NearestEvenRank,             // the nearest number, the even rank at a tie
    LinearDistribution,          // position n·p
    Midpoints,                   // position n·p + 1/2
    Weibull,                     // position (n + 1)·p
    Linear,                      // position 1 + (n - 1)·p
    MedianUnbiased,              // position (n + 1/3)·p + 1/3
    NormalUnbiased,              // position (n + 1/4)·p + 3/8
};

// The median and quartiles of the window and of a summary unless the user asks for another.
constexpr QuantileType defaultQuantileType = QuantileType::Linear;

// p = numerator / denominator, from 0 to 1: quarters for the quartiles, hundredths for the
// percentiles.
struct Probability {
    unsigned numerator;
    unsigned denominator;
};

// Where a quantile lies among count numbers in order: weight / denominator of the way from the
// number of rank lower to the one of rank upper (ranks from 0, the same at the ends), the
// fraction in lowest terms. The quantile is the exact value of
// ((denominator - weight)·lower + weight·upper) / denominator.
struct QuantilePosition {
    std::size_t lower;
    std::size_t upper;
    std::uint64_t weight;
    std::uint64_t denominator;
};

// count at least 1.
QuantilePosition quantilePosition(std::size_t count, Probability probability, QuantileType type);

} // namespace calvane
