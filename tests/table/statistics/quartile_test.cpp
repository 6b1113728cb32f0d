#include "table/statistics/quartile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <ios>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace calvane {
namespace {

constexpr double tiniest = std::numeric_limits<double>::denorm_min();
constexpr double largest = std::numeric_limits<double>::max();

KeptNumbers keep(const std::vector<double>& numbers) {
    KeptNumbers kept;
    for (const double number : numbers)
        kept.add(number);
    return kept;
}

// The same double to the bit: -0.0 is not +0.0 here.
::testing::AssertionResult sameBits(const char* actualText, const char* expectedText, double actual,
                                    double expected) {
    if (std::bit_cast<std::uint64_t>(actual) == std::bit_cast<std::uint64_t>(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actualText << " is " << std::hexfloat << actual
                                         << ", not " << expectedText << " (" << expected << ")";
}

void expectQuartiles(const Quartiles& actual, const Quartiles& expected) {
    EXPECT_PRED_FORMAT2(sameBits, actual.first, expected.first);
    EXPECT_PRED_FORMAT2(sameBits, actual.median, expected.median);
    EXPECT_PRED_FORMAT2(sameBits, actual.third, expected.third);
}

// A list of numbers and its quartiles. The expected values come from rational arithmetic
// (Python's fractions): the numbers sorted, the exact value at each quarter's position, rounded
// once to the nearest double.
struct QuartileCase {
    const char* name;
    std::function<std::vector<double>()> numbers;
    Quartiles expected;
};

std::function<std::vector<double>()> listed(std::initializer_list<double> numbers) {
    return [list = std::vector<double>(numbers)] { return list; };
}

// count numbers, the i-th from number(i). The lists run over many blocks of kept numbers, past
// what is copied out whole, and through every way the counting passes narrow a list down.
template <typename Number>
std::function<std::vector<double>()> generated(std::size_t count, Number number) {
    return [count, number] {
        std::vector<double> numbers;
        for (std::size_t i = 0; i < count; ++i)
            numbers.push_back(number(i));
        return numbers;
    };
}

// Keys from 1.0 on that agree on their top bits, interleaved with numbers of both signs spread
// over 1200 binary orders of magnitude: the first digit, fitted to all of them, leaves the close
// ones in a bucket too full to copy out, to be narrowed down pass after pass.
std::function<std::vector<double>()> agreeingOnTopBits(int varyingFrom) {
    return generated(140000, [varyingFrom](std::size_t i) {
        if (i % 2 == 1)
            return 1.0 + std::ldexp(static_cast<double>(i * 7919 % 65536), varyingFrom - 52);
        return std::ldexp(1.0 + static_cast<double>(i * 7919 % 1024) / 1024,
                          static_cast<int>(i * 31 % 1200) - 600) *
               (i % 4 == 0 ? 1.0 : -1.0);
    });
}

// A list of 256000 numbers sampled every 1000th for the first digit; the numbers there are
// outlier + i (or - i), far from the others.
std::function<std::vector<double>()> sampledPlacesHolding(double outlier) {
    return generated(256000, [outlier](std::size_t i) {
        if (i % 1000 == 0)
            return outlier + std::copysign(static_cast<double>(i), outlier);
        return static_cast<double>(i * 7919 % 100000) / 8;
    });
}

const QuartileCase quartileCases[] = {
    {"OneNumber",
     listed({42.5}),
     {0x1.5400000000000p+5, 0x1.5400000000000p+5, 0x1.5400000000000p+5}},
    {"TwoNumbers",
     listed({2.0, 1.0}),
     {0x1.4000000000000p+0, 0x1.8000000000000p+0, 0x1.c000000000000p+0}},
    {"ThreeNumbers",
     listed({3.0, 1.0, 2.0}),
     {0x1.8000000000000p+0, 0x1.0000000000000p+1, 0x1.4000000000000p+1}},
    {"FourNumbers",
     listed({4.0, 1.0, 3.0, 2.0}),
     {0x1.c000000000000p+0, 0x1.4000000000000p+1, 0x1.a000000000000p+1}},
    {"FiveNumbers",
     listed({5.0, 3.0, 1.0, 4.0, 2.0}),
     {0x1.0000000000000p+1, 0x1.8000000000000p+1, 0x1.0000000000000p+2}},
    // A quarter, a half and three quarters of an ulp above 1: rounded once, to even at the tie.
    {"NeighboursRoundedOnce",
     listed({1.0, 0x1.0000000000001p+0}),
     {0x1.0000000000000p+0, 0x1.0000000000000p+0, 0x1.0000000000001p+0}},
    {"DecimalsRoundedOnce",
     listed({0.7, 0.1, 0.3}),
     {0x1.999999999999ap-3, 0x1.3333333333333p-2, 0x1.0000000000000p-1}},
    {"Negatives",
     listed({-1.5, -3.0, -2.25, -10.0, -0.5, -7.0, -7.0}),
     {-0x1.c000000000000p+2, -0x1.8000000000000p+1, -0x1.e000000000000p+0}},
    // -0.0 and +0.0 are equal in order: which stands where must not show in the result.
    {"ZerosOfBothSigns",
     listed({-0.0, 3.0, 0.0, -2.0, -0.0, 0.0, 1.0, -0.0}),
     {0x0.0p+0, 0x0.0p+0, 0x1.0000000000000p-2}},
    {"NegativeZerosInOrder", listed({-0.0, 1.0, -0.0, -1.0, -0.0}), {0x0.0p+0, 0x0.0p+0, 0x0.0p+0}},
    {"OnlyNegativeZeros", listed({-0.0, -0.0, -0.0}), {0x0.0p+0, 0x0.0p+0, 0x0.0p+0}},
    {"OppositesAroundZero",
     listed({1.0, -1.0}),
     {-0x1.0000000000000p-1, 0x0.0p+0, 0x1.0000000000000p-1}},
    // An interpolated value keeps the sign of its exact value, rounded to zero or not.
    {"NegativeSubnormalBesideZero",
     listed({0.0, -tiniest}),
     {-0x0.0000000000001p-1022, -0x0.0p+0, -0x0.0p+0}},
    // 1.25, 1.5 and 1.75 times the smallest subnormal, rounded once (to even at the tie).
    {"SmallestSubnormals",
     listed({2 * tiniest, tiniest}),
     {0x0.0000000000001p-1022, 0x0.0000000000002p-1022, 0x0.0000000000002p-1022}},
    {"Subnormals",
     listed({0x0.fffffffffffffp-1022, 0x1p-1022, tiniest, -tiniest, 1e-310, 3e-320}),
     {0x0.00000000005efp-1022, 0x0.0093445b87ef2p-1022, 0x0.c049a22dc398ap-1022}},
    {"HugeAndTiny",
     listed({1e300, -1e300, tiniest, largest, -largest, 1e-300, 0.0}),
     {-0x1.7e43c8800759cp+995, 0x0.0000000000001p-1022, 0x1.7e43c8800759cp+995}},
    {"LargestOfBothSigns",
     listed({largest, -largest}),
     {-0x1.fffffffffffffp+1022, 0x0.0p+0, 0x1.fffffffffffffp+1022}},
    {"LargestTwice",
     listed({largest, largest}),
     {0x1.fffffffffffffp+1023, 0x1.fffffffffffffp+1023, 0x1.fffffffffffffp+1023}},
    {"AllEqualAcrossBlocks",
     generated(5000, [](std::size_t) { return 7.25; }),
     {0x1.d000000000000p+2, 0x1.d000000000000p+2, 0x1.d000000000000p+2}},
    {"FewValuesAcrossBlocks",
     generated(70001, [](std::size_t i) { return static_cast<double>(i * 7919 % 7) * 0.5 - 1.0; }),
     {-0x1.0000000000000p-1, 0x1.0000000000000p-1, 0x1.8000000000000p+0}},
    {"ZerosOfBothSignsAcrossBlocks",
     generated(9000,
               [](std::size_t i) {
                   constexpr double cycle[] = {-0.0, 0.0, -0.0, 0.0, 1.5, -2.5};
                   return cycle[i % 6];
               }),
     {0x0.0p+0, 0x0.0p+0, 0x0.0p+0}},
    {"SubnormalsAcrossBlocks",
     generated(5000,
               [](std::size_t i) {
                   return std::ldexp(static_cast<double>(i * 7919 % 4096), -1074) *
                          (i % 3 == 0 ? -1.0 : 1.0);
               }),
     {-0x0.0000000000386p-1022, 0x0.00000000004aep-1022, 0x0.0000000000ac2p-1022}},
    {"MeasurementsWithThreeDecimals",
     generated(60000,
               [](std::size_t i) {
                   return 100.0 +
                          static_cast<double>(static_cast<long>(i * 7919 % 60001) - 30000) / 1000;
               }),
     {0x1.53ffbe76c8b44p+6, 0x1.8fff7ced91687p+6, 0x1.cbff3b645a1cap+6}},
    // Half the numbers one value: more than are copied out at a time, in a bucket with others.
    {"OneValueFillingABucketPastTheCopies",
     generated(200003,
               [](std::size_t i) {
                   return i % 2 == 0 ? 100.0 : 100.0 + static_cast<double>(i * 7919 % 4096) / 65536;
               }),
     {0x1.9000000000000p+6, 0x1.9000000000000p+6, 0x1.901ffc0000000p+6}},
    // 1 + 2^k·2^-52 for k from 0 to 51: each digit splits the smallest keys off from the rest.
    {"GeometricallySpacedKeys",
     generated(
         200000,
         [](std::size_t i) { return 1.0 + std::ldexp(1.0, static_cast<int>(i * 7919 % 52) - 52); }),
     {0x1.0000000001000p+0, 0x1.0000002000000p+0, 0x1.0004000000000p+0}},
    // Four groups of 60000 close numbers, each group a bucket, with the quartiles where they
    // meet: no two of the buckets fit among the keys copied out at a time.
    {"BucketsCopiedOutInTurns",
     generated(240000,
               [](std::size_t i) {
                   return 1.0 + static_cast<double>(i % 4) * 0.25 +
                          std::ldexp(static_cast<double>(i / 4 * 7919 % 60000), -40);
               }),
     {0x1.3000003a97c00p+0, 0x1.600000752f800p+0, 0x1.900000afc7400p+0}},
    // Every number the first digit's sample is taken from above all the others, or below: all
    // but those fall outside the digit's span, into a bucket at its edge, narrowed down from
    // there.
    {"SampledPlacesHoldingTheGreatest",
     sampledPlacesHolding(1e6),
     {0x1.8703000000000p+11, 0x1.8703000000000p+12, 0x1.2542000000000p+13}},
    {"SampledPlacesHoldingTheLeast",
     sampledPlacesHolding(-1e6),
     {0x1.856c000000000p+11, 0x1.8638000000000p+12, 0x1.24dd400000000p+13}},
    // The sampled places hold 3.425 + j, so that the first digit ends at 250.425, halfway
    // through its last bucket; of the other numbers 28% lie just below that end and 27% just
    // above, too many to copy out either: the median and the third quartile are narrowed down
    // in the buckets on each side of it.
    {"CloseNumbersEitherSideOfTheFirstDigitsEnd",
     generated(256000,
               [](std::size_t i) {
                   if (const std::size_t sampled = i / 1000; i % 1000 == 0)
                       return 250.425 - 247 + static_cast<double>(sampled);
                   const std::size_t part = i * 7919 % 100;
                   if (part < 45)
                       return 10 + static_cast<double>(i * 7919 % 200000) / 1000;
                   const auto step = static_cast<double>(i * 31 % 65536);
                   return part < 73 ? 250.425 - std::ldexp(step, -40)
                                    : 250.425 + std::ldexp(1 + step, -40);
               }),
     {0x1.e47fbe76c8b44p+6, 0x1.f4d99997f529ap+7, 0x1.f4d99999bf4fap+7}},
    {"KeysAgreeingOnTheirTop16Bits",
     agreeingOnTopBits(32),
     {-0x1.0200000000000p-602, 0x1.03ffe00000000p+0, 0x1.0bff980000000p+0}},
    {"KeysAgreeingOnTheirTop32Bits",
     agreeingOnTopBits(16),
     {-0x1.0200000000000p-602, 0x1.0000040000000p+0, 0x1.00000bfff8000p+0}},
    {"KeysAgreeingOnTheirTop48Bits",
     agreeingOnTopBits(0),
     {-0x1.0200000000000p-602, 0x1.0000000004000p+0, 0x1.000000000c000p+0}},
};

class QuartilesTest : public ::testing::TestWithParam<QuartileCase> {};

TEST_P(QuartilesTest, AreTheExactValuesRoundedOnceWhateverTheOrder) {
    std::vector<double> numbers = GetParam().numbers();
    // As given, then reversed, then turned by a third: the zeros of each sign, the sample the
    // first digit is fitted to and the blocks all hold other numbers each time.
    for (const char* order : {"given", "reversed", "turned"}) {
        SCOPED_TRACE(order);
        if (order[0] == 'r')
            std::reverse(numbers.begin(), numbers.end());
        if (order[0] == 't')
            std::rotate(numbers.begin(),
                        numbers.begin() + static_cast<std::ptrdiff_t>(numbers.size() / 3),
                        numbers.end());
        const KeptNumbers kept = keep(numbers);
        expectQuartiles(quartiles(kept), GetParam().expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, QuartilesTest, ::testing::ValuesIn(quartileCases),
                         [](const ::testing::TestParamInfo<QuartileCase>& test) {
                             return std::string(test.param.name);
                         });

__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

// (low·(4 - frac) + high·frac) / 4 rounded once to the nearest double, ties to even, by other
// means than the code under test: each number is M·2^E with |M| below 2^53, and the two terms,
// brought to the smaller E, add up exactly in 128 bits when their exponents are less than 70
// apart, which the random lists below keep to.
double interpolatedExactly(double low, double high, unsigned frac) {
    int lowExponent = 0;
    int highExponent = 0;
    const auto lowSignificand =
        static_cast<std::int64_t>(std::ldexp(std::frexp(low, &lowExponent), 53));
    const auto highSignificand =
        static_cast<std::int64_t>(std::ldexp(std::frexp(high, &highExponent), 53));
    if (low == 0)
        lowExponent = highExponent;
    if (high == 0)
        highExponent = lowExponent;
    const int exponent = std::min(lowExponent, highExponent);
    if (std::max(lowExponent, highExponent) - exponent >= 70) {
        ADD_FAILURE() << "no exact reference for " << low << " and " << high;
        return std::numeric_limits<double>::quiet_NaN();
    }
    const Int128 sum =
        (static_cast<Int128>(lowSignificand) * (4 - frac) << (lowExponent - exponent)) +
        (static_cast<Int128>(highSignificand) * frac << (highExponent - exponent));
    if (sum == 0)
        return 0.0;
    // sum·2^(exponent - 53 - 2), to 53 bits.
    UInt128 magnitude = sum < 0 ? -static_cast<UInt128>(sum) : static_cast<UInt128>(sum);
    int dropped = 0;
    while ((magnitude >> dropped) >= (UInt128{1} << 53))
        ++dropped;
    UInt128 kept = magnitude >> dropped;
    if (dropped > 0) {
        const UInt128 rest = magnitude & ((UInt128{1} << dropped) - 1);
        const UInt128 half = UInt128{1} << (dropped - 1);
        if (rest > half || (rest == half && (kept & 1) != 0))
            ++kept;
    }
    const double value =
        std::ldexp(static_cast<double>(static_cast<std::uint64_t>(kept)), exponent - 55 + dropped);
    return sum < 0 ? -value : value;
}

// The quartiles from the numbers sorted, each zero as +0.0.
Quartiles sortedQuartiles(std::vector<double> numbers) {
    std::sort(numbers.begin(), numbers.end());
    for (double& number : numbers)
        if (number == 0)
            number = 0.0;
    const auto at = [&](std::size_t quarter) {
        const std::size_t position = (numbers.size() - 1) * quarter;
        const std::size_t lower = position / 4;
        const auto frac = static_cast<unsigned>(position % 4);
        return frac == 0 ? numbers[lower]
                         : interpolatedExactly(numbers[lower], numbers[lower + 1], frac);
    };
    return {at(1), at(2), at(3)};
}

// Random lists of one kind of numbers each, drawn from a fixed seed.
enum class Drawn { Measurements, WideOfBothSigns, FewValues, ZerosAndOnes };

double draw(Drawn kind, std::mt19937_64& random) {
    switch (kind) {
    case Drawn::Measurements:
        // 10 to 190 with three decimals, and now and then one below zero.
        if (random() % 500 == 0)
            return -static_cast<double>(random() % 100000) / 1000;
        return 10.0 + static_cast<double>(random() % 180001) / 1000;
    case Drawn::WideOfBothSigns:
        return std::ldexp(1.0 + std::ldexp(static_cast<double>(random() >> 12), -52),
                          static_cast<int>(random() % 61) - 30) *
               (random() % 2 == 0 ? 1.0 : -1.0);
    case Drawn::FewValues:
        return static_cast<double>(random() % 9) * 0.5 - 2.0;
    case Drawn::ZerosAndOnes: {
        constexpr double values[] = {-0.0, 0.0, 1.0, -1.0, 0.0, -0.0, 0.5};
        return values[random() % 7];
    }
    }
    return 0;
}

std::string kindName(Drawn kind) {
    switch (kind) {
    case Drawn::Measurements:
        return "Measurements";
    case Drawn::WideOfBothSigns:
        return "WideOfBothSigns";
    case Drawn::FewValues:
        return "FewValues";
    case Drawn::ZerosAndOnes:
        return "ZerosAndOnes";
    }
    return "";
}

class RandomQuartilesTest : public ::testing::TestWithParam<Drawn> {};

TEST_P(RandomQuartilesTest, AreThoseOfTheSortedNumbers) {
    std::mt19937_64 random(20240601 + static_cast<unsigned>(GetParam()));
    std::vector<std::size_t> counts;
    for (std::size_t count = 1; count <= 200; ++count)
        counts.push_back(count);
    // Around what is copied out whole, the blocks' size, and what is copied out at a time.
    for (const std::size_t count : {511, 512, 513, 4095, 4096, 4097, 65537, 250000})
        counts.push_back(count);
    for (const std::size_t count : counts) {
        SCOPED_TRACE(std::to_string(count) + " numbers");
        std::vector<double> numbers;
        for (std::size_t i = 0; i < count; ++i)
            numbers.push_back(draw(GetParam(), random));
        const KeptNumbers kept = keep(numbers);
        expectQuartiles(quartiles(kept), sortedQuartiles(numbers));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, RandomQuartilesTest,
                         ::testing::Values(Drawn::Measurements, Drawn::WideOfBothSigns,
                                           Drawn::FewValues, Drawn::ZerosAndOnes),
                         [](const ::testing::TestParamInfo<Drawn>& test) {
                             return kindName(test.param);
                         });

// Asked for one at a time, the quartiles of a list are worked out once, in any order; once
// the list has grown, anew. Expected values: {1, 2, 3, 4, 5} and then {1, 2, 3, 4, 5, 100}.
TEST(KeptQuantilesTest, AreWorkedOutAgainOnceTheListHasGrown) {
    KeptNumbers numbers = keep({3, 1, 5, 2, 4});
    const QuantileRequest request{{{1, 2}, {3, 4}, {1, 4}}, true, QuantileType::Linear};
    KeptQuantiles kept;
    EXPECT_PRED_FORMAT2(sameBits, kept.values(numbers, request).quantiles[0], 3.0);
    EXPECT_PRED_FORMAT2(sameBits, kept.values(numbers, request).quantiles[1], 4.0);
    EXPECT_PRED_FORMAT2(sameBits, kept.values(numbers, request).quantiles[2], 2.0);
    EXPECT_PRED_FORMAT2(sameBits, kept.values(numbers, request).interquartileRange, 2.0);
    numbers.add(100);
    EXPECT_PRED_FORMAT2(sameBits, kept.values(numbers, request).quantiles[2], 2.25);
    EXPECT_PRED_FORMAT2(sameBits, kept.values(numbers, request).quantiles[0], 3.5);
    EXPECT_PRED_FORMAT2(sameBits, kept.values(numbers, request).quantiles[1], 4.75);
    EXPECT_PRED_FORMAT2(sameBits, kept.values(numbers, request).interquartileRange, 2.5);
}

} // namespace
} // namespace calvane
