#include "table/species/flat_text_map.h"
#include "table/species/species_registry.h"
#include "table/species/text_hash.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace calvane {
namespace {

using namespace std::string_literals;
using Map = FlatTextMap<std::uint32_t>;

// The hash every map of these tests is given, as its owner gives it.
std::uint64_t hashOf(std::string_view text) {
    static const TextHash hash;
    return hash(text);
}

Map::Record& add(Map& map, std::string_view text, std::uint32_t value,
                 std::string_view extra = {}) {
    return map.insert(text, hashOf(text), value, extra);
}

const Map::Record* lookUp(const Map& map, std::string_view text) {
    return map.find(text, hashOf(text));
}

// Texts that differ only in their length, a NUL inside or their last byte: each is found as
// itself, with its value and extra text, and a text that was never added is not found.
TEST(FlatTextMap, TellsApartTextsThatOnlyJustDiffer) {
    const std::vector<std::string> texts{
        "", "a", "aa", "ab", "a\0"s, "a\0b"s, "\xFF", std::string(300, 'x'), std::string(301, 'x')};
    Map map;
    for (std::uint32_t i = 0; i < texts.size(); ++i)
        add(map, texts[i], i, "extra " + std::to_string(i));
    EXPECT_EQ(map.size(), texts.size());
    for (std::uint32_t i = 0; i < texts.size(); ++i) {
        const Map::Record* found = lookUp(map, texts[i]);
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(found->value, i);
        EXPECT_EQ(found->text(), texts[i]);
        EXPECT_EQ(found->extra(), "extra " + std::to_string(i));
    }
    EXPECT_EQ(lookUp(map, "b"), nullptr);
    EXPECT_EQ(lookUp(map, "a\0c"s), nullptr);
    EXPECT_EQ(lookUp(map, std::string(302, 'x')), nullptr);
}

// Two texts of one hash: the stored hash matches both, so only their bytes tell them apart.
TEST(FlatTextMap, ComparesBytesWhenHashesMatch) {
    const std::uint64_t hash = hashOf("Parus major");
    Map map;
    map.insert("Parus major", hash, 1);
    EXPECT_EQ(map.find("Parus minor", hash), nullptr);
    map.insert("Parus minor", hash, 2);
    ASSERT_NE(map.find("Parus major", hash), nullptr);
    ASSERT_NE(map.find("Parus minor", hash), nullptr);
    EXPECT_EQ(map.find("Parus major", hash)->value, 1u);
    EXPECT_EQ(map.find("Parus minor", hash)->value, 2u);
}

// Many texts grow the slots many times over: every record stays where it was first put, which
// the reader's pieces rely on for the names they point to, and is still found.
TEST(FlatTextMap, KeepsRecordsInPlaceAsItGrows) {
    constexpr std::uint32_t count = 100'000;
    Map map;
    std::vector<const Map::Record*> records;
    for (std::uint32_t i = 0; i < count; ++i)
        records.push_back(&add(map, "Species " + std::to_string(i), i, std::to_string(i)));
    EXPECT_EQ(map.size(), count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string text = "Species " + std::to_string(i);
        ASSERT_EQ(lookUp(map, text), records[i]) << text;
        EXPECT_EQ(records[i]->text(), text);
        EXPECT_EQ(records[i]->extra(), std::to_string(i));
    }
}

// Numbers follow the order in which keys are first asked for, and a key asked again keeps its
// number.
TEST(SpeciesRegistry, NumbersKeysInTheOrderFirstAskedFor) {
    SpeciesRegistry registry;
    EXPECT_EQ(registry.idOf("pinus"), 0u);
    EXPECT_EQ(registry.idOf("abies"), 1u);
    EXPECT_EQ(registry.idOf("pinus"), 0u);
    EXPECT_EQ(registry.idOf(""), 2u);
    EXPECT_EQ(registry.idOf("abies"), 1u);
    EXPECT_EQ(registry.idOf("pinu"), 3u);
}

// Threads asking for the same keys at once each get one number per key, and the numbers run
// from 0 with no gap.
TEST(SpeciesRegistry, GivesThreadsOneNumberPerKey) {
    constexpr std::size_t keys = 20'000;
    constexpr std::size_t threadCount = 4;
    SpeciesRegistry registry;
    std::vector<std::vector<std::uint32_t>> ids(threadCount, std::vector<std::uint32_t>(keys));
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < threadCount; ++t)
        threads.emplace_back([&registry, &ids, t] {
            // Each thread goes through the keys from a different place.
            for (std::size_t i = 0; i < keys; ++i) {
                const std::size_t key = (i + t * keys / threadCount) % keys;
                ids[t][key] = registry.idOf("key " + std::to_string(key));
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    std::vector<bool> taken(keys);
    for (std::size_t key = 0; key < keys; ++key) {
        for (std::size_t t = 1; t < threadCount; ++t)
            ASSERT_EQ(ids[t][key], ids[0][key]) << key;
        ASSERT_LT(ids[0][key], keys);
        EXPECT_FALSE(taken[ids[0][key]]) << key;
        taken[ids[0][key]] = true;
    }
}

} // namespace
} // namespace calvane
