#include "table/species/case_folding.h"
#include "table/species/species_key.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace calvane {
namespace {

using namespace std::string_literals;

std::string keyOf(std::string_view name, bool turkic) {
    std::string key = "left over from before";
    speciesKey(name, turkic, key);
    return key;
}

// The key of a name of ASCII is made without the system's folding: it must be the key the
// folding would make, for every byte and for the Turkic rule, and end in the name's length.
TEST(SpeciesKey, AsciiNamesFoldAsTheSystemFoldsThem) {
    std::vector<std::string> names{"", "Parus major", "PARUS MAJOR n0306698", "@[`{",
                                   std::string(100, 'Z') + "a"};
    for (int byte = 0; byte < 0x80; ++byte)
        names.push_back("x"s + static_cast<char>(byte) + "Y");
    for (const std::string& name : names) {
        for (const bool turkic : {false, true}) {
            // The system is never asked to fold an empty name: it has nothing to fold.
            std::string folded;
            if (!name.empty())
                appendCaseFolded(name, turkic, folded);
            std::string length = "\xFF"s;
            for (int i = 0; i < 8; ++i)
                length += static_cast<char>((name.size() >> (8 * i)) & 0xFF);
            EXPECT_EQ(keyOf(name, turkic), folded + length) << name << (turkic ? " turkic" : "");
        }
    }
    EXPECT_EQ(keyOf("Parus", false), "parus\xFF\x05\0\0\0\0\0\0\0"s);
    // Under the Turkic rule a capital I is no longer i.
    EXPECT_NE(keyOf("Iris", true), keyOf("iris", true));
    EXPECT_EQ(keyOf("Iris", false), keyOf("iris", false));
}

} // namespace
} // namespace calvane
