#include "table/species/text_hash.h"

#include "support/names_sharing_a_hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace calvane {
namespace {

using namespace std::string_literals;

using testing::formerFixedKey;
using testing::namesSharingAHash;

// The hash of bytes held in storage of exactly their size, so that the sanitizers of the debug
// build see a read past them.
std::uint64_t hashOfExactBytes(const TextHash& hash, std::string_view text) {
    const auto bytes = std::make_unique<char[]>(text.size());
    std::ranges::copy(text, bytes.get());
    return hash({bytes.get(), text.size()});
}

// Every length takes a path of its own through the loads (none, bytes, halves, words, blocks of
// 16 and what remains): at each, changing any one byte, or the length alone, changes the hash,
// and so does a byte that only the overlapping loads share; under a key drawn at random, and
// under a fixed one so that the test is the same at every run.
TEST(TextHash, EveryByteAndTheLengthCount) {
    std::set<std::string> texts;
    for (std::size_t length = 0; length <= 70; ++length) {
        std::string text(length, 'a');
        for (std::size_t i = 0; i < length; ++i)
            text[i] = static_cast<char>('a' + i % 26);
        texts.insert(text);
        for (std::size_t at = 0; at < length; ++at) {
            for (const char other : {'\0', '\x80', '\xFF'}) {
                std::string changed = text;
                changed[at] = other;
                texts.insert(changed);
            }
        }
        // NULs only, against the empty text and against each other.
        texts.insert(std::string(length, '\0'));
    }
    for (const TextHash& hash : {TextHash(), TextHash(formerFixedKey)}) {
        std::set<std::uint64_t> hashes;
        for (const std::string& text : texts) {
            const std::uint64_t value = hashOfExactBytes(hash, text);
            EXPECT_EQ(hash(text), value);
            hashes.insert(value);
        }
        EXPECT_EQ(hashes.size(), texts.size());
    }
}

// The slot is picked by the low bits: names that differ only in a number, as a table of a
// million species has them, spread over slots as evenly as chance would have it. Under a fixed
// key, so that the bounds, which chance could overstep once in a few hundred keys, hold at every
// run.
TEST(TextHash, SpreadsNamesOverTheLowBits) {
    constexpr std::size_t slots = 1 << 14;
    const TextHash hash(formerFixedKey);
    for (const std::string prefix : {"", "Parus major n", "A rather long species name, var. "}) {
        std::vector<int> perSlot(slots);
        for (std::size_t i = 0; i < slots; ++i)
            ++perSlot[hash(prefix + std::to_string(i)) & (slots - 1)];
        // As many names as slots: at random, about 37 % of the slots stay empty, and hardly
        // ever does one hold more than nine.
        const auto empty = std::ranges::count(perSlot, 0);
        EXPECT_GT(empty, slots * 34 / 100) << prefix;
        EXPECT_LT(empty, slots * 40 / 100) << prefix;
        EXPECT_LE(std::ranges::max(perSlot), 9) << prefix;
    }
}

// Each hash draws its own key: the same text has other values under two hashes, as under two
// runs, so no table can be made against the key of a run to come.
TEST(TextHash, EveryHashHasAKeyOfItsOwn) {
    const TextHash first;
    const TextHash second;
    for (const std::string& text : {""s, "a"s, "Parus major"s, std::string(40, 'x')})
        EXPECT_NE(first(text), second(text)) << text;
}

// Names made to share one value under a key that is known do share it there, and spread over
// the slots as any names do under a key of their own: a map holding them probes as little as for
// names at random.
TEST(TextHash, NamesMadeAgainstAKeySpreadUnderAnother) {
    constexpr std::size_t count = 1 << 12;
    const std::vector<std::string> names = namesSharingAHash(formerFixedKey, count);
    const TextHash known(formerFixedKey);
    for (const std::string& name : names)
        ASSERT_EQ(known(name), known(names.front())) << name;
    const TextHash drawn;
    std::set<std::uint64_t> hashes;
    std::vector<int> perSlot(count);
    for (const std::string& name : names) {
        hashes.insert(drawn(name));
        ++perSlot[drawn(name) & (count - 1)];
    }
    EXPECT_EQ(hashes.size(), count);
    // As many names as slots: at random, a slot holds 16 once in 10^13 slots or so.
    EXPECT_LT(std::ranges::max(perSlot), 16);
}

} // namespace
} // namespace calvane
