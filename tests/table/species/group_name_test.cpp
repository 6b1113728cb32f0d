/*
 * Checks how a text of several values separated by NUL bytes becomes a key, equal for values that
 * belong to one group, and a label to be read.
 */
#include "table/species/group_name.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <string>

namespace calvane {
namespace {

using namespace std::string_literals;

struct GroupKeyCase {
    std::string name;
    std::string first;
    std::string second;
    bool oneGroup;
};

class GroupKeyTest : public ::testing::TestWithParam<GroupKeyCase> {};

TEST_P(GroupKeyTest, MakesOneGroupOfValuesThatAreEachOneSpecies) {
    std::string first;
    std::string second;
    groupKey(GetParam().first, false, first);
    groupKey(GetParam().second, false, second);
    EXPECT_EQ(first == second, GetParam().oneGroup);
}

// Without the s suffix a literal passed as a C string would end at its first NUL. "ab\0c" and
// "a\0bc" hold the same letters, so a key that dropped the separators would wrongly merge them;
// "\0" alone is two empty values.
INSTANTIATE_TEST_SUITE_P(
    Names, GroupKeyTest,
    ::testing::Values(GroupKeyCase{"LetterCaseOfEachValue", "Pinus\0A"s, "PINUS\0a"s, true},
                      GroupKeyCase{"AccentsCount", "Epicea\0A"s, "\xC3\x89picea\0A"s, false},
                      GroupKeyCase{"WhereAValueEnds", "ab\0c"s, "a\0bc"s, false},
                      GroupKeyCase{"AnEmptyValueFirstOrLast", "a\0"s, "\0a"s, false},
                      GroupKeyCase{"EmptyValues", "\0"s, "\0"s, true},
                      GroupKeyCase{"OneValueIsASpecies", "Pinus", "pINUS", true},
                      GroupKeyCase{"MoreValuesThanAnother", "a\0b"s, "a\0b\0"s, false}),
    testing::caseName<GroupKeyCase>);

// An empty value keeps its place: "a\0\0b" is three values, hence the two spaces between the
// slashes.
TEST(GroupLabelTest, JoinsTheValuesWithASlashBetweenSpaces) {
    EXPECT_EQ(groupLabel("Pinus\0A"s), "Pinus / A");
    EXPECT_EQ(groupLabel("Pinus"), "Pinus");
    EXPECT_EQ(groupLabel("\0"s), " / ");
    EXPECT_EQ(groupLabel("a\0\0b"s), "a /  / b");
}

} // namespace
} // namespace calvane
