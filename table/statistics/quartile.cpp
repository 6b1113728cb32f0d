#include "table/statistics/quartile.h"

#include "table/statistics/big_natural.h"
#include "table/statistics/exact_sum.h"
#include "table/statistics/nearest_double.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <numeric>
#include <ranges>
#include <span>
#include <utility>
#include <vector>

namespace calvane {

namespace {

// The quartiles are found on keys: unsigned integers in the order of the doubles, so that a
// number's place can be narrowed down by the bits of its key, a digit at a time, as in a radix
// sort, by counting rather than by moving the numbers.
using Key = std::uint64_t;
constexpr Key signBit = Key{1} << 63;

// A positive double's bits with the sign bit set, a negative one's bits all flipped (the larger
// its magnitude, the smaller its key): the keys of finite doubles are in the order of <, with
// -0.0's key right below +0.0's. Ordered so, the numbers are still in order under <, which has
// them equal: the numbers of each rank are the same, but for the sign of a zero, which
// numberOf makes +0.0. The passes over the numbers spend much of their time here, and would
// spend a quarter more making the two zeros one key.
Key keyOf(double number) {
    const auto bits = std::bit_cast<std::uint64_t>(number);
    return bits ^ ((0 - (bits >> 63)) | signBit);
}

double numberOf(Key key) {
    if (key == ~signBit)
        return 0.0;
    return std::bit_cast<double>((key & signBit) != 0 ? key ^ signBit : ~key);
}

// A list this short is copied out whole, onto the stack: a pass over it costs less than the
// counts of a digit.
constexpr std::size_t directCount = 512;
// Keys copied out at a time, at most: a bucket this full or less is copied out and its numbers
// selected there; a fuller one, or one that no longer fits, is counted by its next digit.
constexpr std::size_t scratchCount = std::size_t{1} << 16;
// The bits of the first digit over the list, at least and at most; of the next ones, which are
// counted for up to six buckets in the same pass, with their least and greatest keys.
constexpr int leastFirstDigitBits = 10;
constexpr int mostFirstDigitBits = 12;
constexpr int nextDigitBits = 11;
// Where the first digit starts and ends: a sample of up to sampleCount keys spread over the
// list, from its 32nd part least to its 32nd part greatest.
constexpr std::size_t sampleCount = 256;
// Among the keys copied out, a bucket this full or less is selected from directly.
constexpr std::size_t directScratchCount = 128;
constexpr int scratchDigitBits = 8;

// A number the quartiles need: the one of this rank (from 0) among the numbers in order.
struct Wanted {
    std::size_t rank;
    Key key = 0;
};

// The keys from low to high, which hold the ranks from below on, below + count excluded, among
// them the ranks wanted.
struct Range {
    Key low;
    Key high;
    std::size_t below;
    std::size_t count;
    std::span<Wanted> wanted;
};

// How a pass sorts the keys of a range into buckets: those from low to high by their offset
// from low, 2^shift keys to a bucket, at most 2^bits buckets; those of the range below low into
// a first bucket, those above high into a last one. The edge buckets are empty unless low and
// high were only guessed, from a sample.
class Digit {
  public:
    Digit(Key rangeLow, Key rangeHigh, Key low, Key high, int bits)
        : m_rangeLow(rangeLow), m_rangeSpan(rangeHigh - rangeLow), m_low(low), m_span(high - low),
          m_shift(std::max(0, static_cast<int>(std::bit_width(m_span)) - bits)),
          m_last(static_cast<std::size_t>(m_span >> m_shift) + 2) {}
    Digit(Key low, Key high, int bits) : Digit(low, high, low, high, bits) {}

    std::size_t buckets() const { return m_last + 1; }
    bool holds(Key key) const { return key - m_rangeLow <= m_rangeSpan; }
    bool holdsAll() const { return m_rangeSpan == std::numeric_limits<Key>::max(); }
    std::size_t bucketOf(Key key) const {
        const Key offset = key - m_low;
        const std::size_t inside = static_cast<std::size_t>(offset >> m_shift) + 1;
        const std::size_t bucket = offset > m_span ? m_last : inside;
        return key < m_low ? 0 : bucket;
    }
    Key bucketLow(std::size_t bucket) const {
        if (bucket == 0)
            return m_rangeLow;
        if (bucket == m_last)
            return m_low + m_span + 1;
        return m_low + (static_cast<Key>(bucket - 1) << m_shift);
    }
    Key bucketHigh(std::size_t bucket) const {
        if (bucket == 0)
            return m_low - 1;
        if (bucket == m_last)
            return m_rangeLow + m_rangeSpan;
        // The last bucket from low to high ends at high, maybe before 2^shift keys.
        const Key start = static_cast<Key>(bucket - 1) << m_shift;
        return m_low + start + std::min(m_span - start, (Key{1} << m_shift) - 1);
    }

  private:
    Key m_rangeLow;
    Key m_rangeSpan;
    Key m_low;
    Key m_span;
    int m_shift;
    std::size_t m_last;
};

// Calls found with each bucket that holds a rank wanted, in increasing order, with the range of
// its keys (from low and high when given, each bucket's least and greatest) and its ranks.
template <typename Count, typename Found>
void findWanted(const Range& range, const Digit& digit, const Count* counts, const Key* low,
                const Key* high, Found found) {
    std::size_t next = 0;
    for (std::size_t bucket = 0, seen = range.below; next < range.wanted.size(); ++bucket) {
        // found may put its own mark in the bucket's count.
        const std::size_t count = counts[bucket];
        const std::size_t first = next;
        while (next < range.wanted.size() && range.wanted[next].rank < seen + count)
            ++next;
        if (next > first)
            found(bucket, Range{low != nullptr ? low[bucket] : digit.bucketLow(bucket),
                                high != nullptr ? high[bucket] : digit.bucketHigh(bucket), seen,
                                count, range.wanted.subspan(first, next - first)});
        seen += count;
    }
}

void settle(const Range& range) {
    for (Wanted& number : range.wanted)
        number.key = range.low;
}

// The keys wanted among keys, which hold the ranks from below on; keys are reordered.
void selectAmong(std::span<Key> keys, std::size_t below, std::span<Wanted> wanted) {
    if (keys.size() <= directScratchCount) {
        // Each rank is higher than the last, which leaves the keys past it unordered but no
        // smaller: the next is selected among those.
        auto from = keys.begin();
        for (Wanted& number : wanted) {
            const auto at = keys.begin() + static_cast<std::ptrdiff_t>(number.rank - below);
            std::nth_element(from, at, keys.end());
            number.key = *at;
            from = at + 1;
        }
        return;
    }
    // A digit's buckets as over the list, each bucket wanted moved to the front in turn and
    // selected from there.
    const auto [least, most] = std::ranges::minmax_element(keys);
    const Range range{*least, *most, below, keys.size(), wanted};
    if (range.low == range.high) {
        settle(range);
        return;
    }
    const Digit digit(range.low, range.high, scratchDigitBits);
    std::array<std::uint32_t, (std::size_t{1} << scratchDigitBits) + 2> counts{};
    for (const Key key : keys)
        ++counts[digit.bucketOf(key)];
    auto rest = keys.begin();
    findWanted(range, digit, counts.data(), nullptr, nullptr,
               [&](std::size_t bucket, const Range& found) {
                   const auto start = rest;
                   rest = std::partition(rest, keys.end(),
                                         [&](Key key) { return digit.bucketOf(key) == bucket; });
                   selectAmong({start, rest}, found.below, found.wanted);
               });
}

// Finds the ranks wanted among the numbers a pass at a time, each pass over all the numbers
// counting the keys of a range by a digit or copying out the keys of a bucket found small
// enough, as the last pass found them. Count holds a bucket's count and then, for a bucket
// wanted, what the next pass does with its keys.
template <typename Count> class Selection {
  public:
    explicit Selection(const KeptNumbers& numbers) : m_numbers(numbers) {}

    void select(std::span<Wanted> wanted) {
        const std::size_t count = m_numbers.size();
        if (count <= directCount) {
            std::array<Key, directCount> keys;
            std::size_t at = 0;
            forEachKey([&](Key key) { keys[at++] = key; });
            selectAmong(std::span(keys).first(count), 0, wanted);
            return;
        }
        // The first digit spans the keys between a sample's few least and few greatest: a
        // measure's numbers mostly share their sign and much of their exponent, and a few far
        // from the others must not leave the rest in a handful of buckets. Its counts stay in a
        // cache close to the processor, so fewer for fewer numbers.
        const auto [low, high] = sampleRange();
        const int bits = std::clamp(static_cast<int>(std::bit_width(count)) - 4,
                                    leastFirstDigitBits, mostFirstDigitBits);
        std::vector<Counted> counted;
        counted.emplace_back(Range{0, std::numeric_limits<Key>::max(), 0, count, wanted},
                             Digit(0, std::numeric_limits<Key>::max(), low, high, bits));
        std::vector<Count>& counts = counted.front().counts;
        counts.assign(counted.front().digit.buckets(), 0);
        // Held apart from the counts, which the compiler must otherwise expect to change it.
        const Digit digit = counted.front().digit;
        Count* const bucketCounts = counts.data();
        forEachKey([&](Key key) { ++bucketCounts[digit.bucketOf(key)]; });
        while (!counted.empty())
            counted = nextPass(counted);
    }

  private:
    struct Counted {
        Counted(const Range& counted, const Digit& by) : range(counted), digit(by) {}

        Range range;
        Digit digit;
        std::vector<Count> counts;
        // After the first pass, each bucket's least and greatest key: the buckets found next
        // are no wider than their keys, and those of equal keys are settled.
        std::vector<Key> lows;
        std::vector<Key> highs;
        // The buckets wanted, marked 1.
        std::vector<std::uint8_t> marks;
    };
    // A bucket wanted whose keys the next pass counts in the range at index among the next
    // ones, from the top of Count's values down; the others are copied out from the index held.
    static Count countedIn(std::size_t index) {
        return std::numeric_limits<Count>::max() - static_cast<Count>(index);
    }

    template <typename Visit> void forEachKey(Visit visit) const {
        for (std::size_t block = 0; block < m_numbers.blockCount(); ++block)
            for (const double number : m_numbers.block(block))
                visit(keyOf(number));
    }

    std::pair<Key, Key> sampleRange() const {
        const std::size_t count = m_numbers.size();
        // Fewer for fewer numbers, whose counts soon cost less than selecting among more keys.
        const std::size_t taken = std::clamp(count / 16, std::size_t{32}, sampleCount);
        std::array<Key, sampleCount> sample;
        for (std::size_t index = 0; index < taken; ++index) {
            const std::size_t at = index * count / taken;
            sample[index] = keyOf(m_numbers[at]);
        }
        const std::size_t edge = taken / 32;
        const auto begin = sample.begin();
        const auto end = sample.begin() + static_cast<std::ptrdiff_t>(taken);
        std::nth_element(begin, begin + static_cast<std::ptrdiff_t>(edge), end);
        std::nth_element(begin + static_cast<std::ptrdiff_t>(edge) + 1,
                         end - 1 - static_cast<std::ptrdiff_t>(edge), end);
        return {sample[edge], sample[taken - 1 - edge]};
    }

    // Settles the buckets wanted of the ranges counted: a bucket of a single key at once, a
    // small one in a pass copying it out, a full one in the same pass counting it by its next
    // digit. Returns those, for the pass after.
    std::vector<Counted> nextPass(std::vector<Counted>& counted);

    const KeptNumbers& m_numbers;
    std::vector<Key> m_scratch;
};

template <typename Count>
std::vector<typename Selection<Count>::Counted>
Selection<Count>::nextPass(std::vector<Counted>& counted) {
    std::vector<Counted> next;
    // The ranges copied out, and where their keys start among those.
    std::vector<std::pair<Range, std::size_t>> copied;
    std::size_t copiedCount = 0;
    for (Counted& range : counted) {
        range.marks.assign(range.counts.size(), 0);
        const bool narrowed = !range.lows.empty();
        findWanted(
            range.range, range.digit, range.counts.data(), narrowed ? range.lows.data() : nullptr,
            narrowed ? range.highs.data() : nullptr, [&](std::size_t bucket, const Range& found) {
                if (found.low == found.high) {
                    settle(found);
                    return;
                }
                range.marks[bucket] = 1;
                if (copiedCount + found.count <= scratchCount) {
                    range.counts[bucket] = static_cast<Count>(copiedCount);
                    copied.emplace_back(found, copiedCount);
                    copiedCount += found.count;
                    return;
                }
                range.counts[bucket] = countedIn(next.size());
                Counted& further =
                    next.emplace_back(found, Digit(found.low, found.high, nextDigitBits));
                further.counts.assign(further.digit.buckets(), 0);
                further.lows.assign(further.digit.buckets(), std::numeric_limits<Key>::max());
                further.highs.assign(further.digit.buckets(), 0);
            });
        // Only the counts and marks are needed from here on, beside the next ranges' own.
        std::vector<Key>().swap(range.lows);
        std::vector<Key>().swap(range.highs);
    }
    if (copiedCount == 0 && next.empty())
        return next;
    m_scratch.resize(copiedCount);
    // A key of a bucket wanted: copied out, or counted in its range for the pass after.
    const auto take = [&](Count& action, Key key) {
        if (action < scratchCount) {
            m_scratch[action++] = key;
            return;
        }
        Counted& further = next[std::numeric_limits<Count>::max() - action];
        const std::size_t within = further.digit.bucketOf(key);
        ++further.counts[within];
        further.lows[within] = std::min(further.lows[within], key);
        further.highs[within] = std::max(further.highs[within], key);
    };
    if (counted.size() == 1) {
        // Mostly the pass after the first, over the one range of all the keys: the digit and
        // the marks are held apart, where the copying and counting cannot change them, for the
        // compiler to keep them at hand.
        const Digit digit = counted.front().digit;
        const std::uint8_t* const marks = counted.front().marks.data();
        Count* const counts = counted.front().counts.data();
        const auto visit = [&](Key key) {
            const std::size_t bucket = digit.bucketOf(key);
            if (marks[bucket] != 0)
                take(counts[bucket], key);
        };
        if (digit.holdsAll())
            forEachKey(visit);
        else
            forEachKey([&](Key key) {
                if (digit.holds(key))
                    visit(key);
            });
    } else {
        forEachKey([&](Key key) {
            for (Counted& range : counted) {
                if (!range.digit.holds(key))
                    continue;
                const std::size_t bucket = range.digit.bucketOf(key);
                if (range.marks[bucket] != 0)
                    take(range.counts[bucket], key);
                return;
            }
        });
    }
    for (const auto& [range, start] : copied)
        selectAmong(std::span(m_scratch).subspan(start, range.count), range.below, range.wanted);
    return next;
}

// The double nearest to value / divisor, rounded once.
double nearestQuotient(const ExactSum::Value& value, std::uint64_t divisor) {
    const int twos = std::countr_zero(divisor);
    const std::uint64_t odd = divisor >> twos;
    if (odd == 1)
        return nearestDouble(value.magnitude, false, value.exponent - twos, value.negative);
    // A quotient of 64 bits or more, and whether a remainder was left, round as the exact one.
    const long scale = 64 + static_cast<long>(std::bit_width(odd));
    const BigNatural scaled = value.magnitude << scale;
    const BigNatural quotient = scaled / odd;
    return nearestDouble(quotient, quotient * odd != scaled, value.exponent - twos - scale,
                         value.negative);
}

} // namespace

QuantileValues quantileValues(const KeptNumbers& numbers, const QuantileRequest& request) {
    const std::size_t count = numbers.size();
    std::vector<QuantilePosition> positions;
    positions.reserve(request.probabilities.size() + 2);
    for (const Probability probability : request.probabilities)
        positions.push_back(quantilePosition(count, probability, request.type));
    if (request.interquartileRange) {
        positions.push_back(quantilePosition(count, {1, 4}, request.type));
        positions.push_back(quantilePosition(count, {3, 4}, request.type));
    }
    // Each rank once, in increasing order.
    std::vector<Wanted> wanted;
    wanted.reserve(2 * positions.size());
    for (const QuantilePosition& position : positions) {
        wanted.push_back({position.lower});
        if (position.weight != 0)
            wanted.push_back({position.upper});
    }
    const auto lowerRank = [](const Wanted& one, const Wanted& other) {
        return one.rank < other.rank;
    };
    std::sort(wanted.begin(), wanted.end(), lowerRank);
    wanted.erase(
        std::unique(wanted.begin(), wanted.end(),
                    [](const Wanted& one, const Wanted& other) { return one.rank == other.rank; }),
        wanted.end());
    // Counts of 32 bits keep the digits' counts in a cache twice as close; no list of fewer
    // numbers needs more.
    if (count <= std::numeric_limits<std::uint32_t>::max())
        Selection<std::uint32_t>(numbers).select(wanted);
    else
        Selection<std::uint64_t>(numbers).select(wanted);

    const auto numberOfRank = [&](std::size_t rank) {
        return numberOf(
            std::lower_bound(wanted.begin(), wanted.end(), Wanted{rank}, lowerRank)->key);
    };
    // Adds the exact quantile at position, times scale / its denominator, to sum: each number
    // times its weight.
    const auto addWeighted = [&](ExactSum& sum, const QuantilePosition& position,
                                 std::uint64_t scale, bool negated) {
        const std::uint64_t factor = scale / position.denominator;
        const double sign = negated ? -1.0 : 1.0;
        sum.addDouble(sign * numberOfRank(position.lower),
                      (position.denominator - position.weight) * factor);
        if (position.weight != 0)
            sum.addDouble(sign * numberOfRank(position.upper), position.weight * factor);
    };
    const auto exactValue = [&](const QuantilePosition& position) {
        if (position.weight == 0)
            return numberOfRank(position.lower);
        ExactSum sum;
        addWeighted(sum, position, position.denominator, false);
        return nearestQuotient(sum.value(), position.denominator);
    };
    QuantileValues values;
    values.quantiles.reserve(request.probabilities.size());
    for (std::size_t i = 0; i < request.probabilities.size(); ++i)
        values.quantiles.push_back(exactValue(positions[i]));
    if (request.interquartileRange) {
        const QuantilePosition& first = positions[positions.size() - 2];
        const QuantilePosition& third = positions.back();
        const std::uint64_t common = std::lcm(first.denominator, third.denominator);
        ExactSum difference;
        addWeighted(difference, third, common, false);
        addWeighted(difference, first, common, true);
        values.interquartileRange = nearestQuotient(difference.value(), common);
    }
    return values;
}

Quartiles quartiles(const KeptNumbers& numbers, QuantileType type) {
    const QuantileValues values = quantileValues(numbers, {{{1, 4}, {1, 2}, {3, 4}}, false, type});
    return {values.quantiles[0], values.quantiles[1], values.quantiles[2]};
}

} // namespace calvane
