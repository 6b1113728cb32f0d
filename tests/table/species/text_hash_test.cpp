#include "table/species/text_hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace calvane {
namespace {

// The hash of bytes held in storage of exactly their size, so that the sanitizers of the debug
// build see a read past them.
std::uint64_t hashOfExactBytes(std::string_view text) {
    const auto bytes = std::make_unique<char[]>(text.size());
    std::ranges::copy(text, bytes.get());
    return textHash({bytes.get(), text.size()});
}

// Every length takes a path of its own through the loads (none, bytes, halves, words, blocks of
// 16 and what remains): at each, changing any one byte, or the length alone, changes the hash,
// and so does a byte that only the overlapping loads share.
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
    std::set<std::uint64_t> hashes;
    for (const std::string& text : texts) {
        const std::uint64_t hash = hashOfExactBytes(text);
        EXPECT_EQ(textHash(text), hash);
        hashes.insert(hash);
    }
    EXPECT_EQ(hashes.size(), texts.size());
}

// The slot is picked by the low bits: names that differ only in a number, as a table of a
// million species has them, spread over slots as evenly as chance would have it.
TEST(TextHash, SpreadsNamesOverTheLowBits) {
    constexpr std::size_t slots = 1 << 14;
    for (const std::string prefix : {"", "Parus major n", "A rather long species name, var. "}) {
        std::vector<int> perSlot(slots);
        for (std::size_t i = 0; i < slots; ++i)
            ++perSlot[textHash(prefix + std::to_string(i)) & (slots - 1)];
        // As many names as slots: at random, about 37 % of the slots stay empty, and hardly
        // ever does one hold more than nine.
        const auto empty = std::ranges::count(perSlot, 0);
        EXPECT_GT(empty, slots * 34 / 100) << prefix;
        EXPECT_LT(empty, slots * 40 / 100) << prefix;
        EXPECT_LE(std::ranges::max(perSlot), 9) << prefix;
    }
}

} // namespace
} // namespace calvane
