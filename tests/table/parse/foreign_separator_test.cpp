/*
 * Checks the guess, made from the header line alone, of which character separates a table that
 * does not use semicolons, and of how many fields that gives.
 */
#include "table/parse/foreign_separator.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace calvane {
namespace {

struct HeaderCase {
    std::string name;
    std::string header;
    // Empty when there is nothing to guess, as with one column or a semicolon outside quotes.
    // Separators inside quotes do not count: "a;b",c is two fields split by a comma.
    std::optional<ForeignSeparator> separator;
};

class ForeignSeparatorTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ForeignSeparatorTest, GuessesFromAHeaderWithoutSemicolons) {
    EXPECT_EQ(foreignSeparator(GetParam().header), GetParam().separator);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, ForeignSeparatorTest,
    ::testing::Values(
        HeaderCase{"R export", "\"species\",\"island\",\"bill_length_mm\"",
                   ForeignSeparator{',', 3}},
        HeaderCase{"pandas export", "species,island,bill_length_mm,sex", ForeignSeparator{',', 4}},
        HeaderCase{"tab-separated", "species\tisland", ForeignSeparator{'\t', 2}},
        HeaderCase{"commas inside quotes", "\"Aile, gauche\"\t\"Bec, long\"",
                   ForeignSeparator{'\t', 2}},
        HeaderCase{"semicolon table with commas", "Aile, gauche (mm);Bec", std::nullopt},
        HeaderCase{"quoted semicolon", "\"a;b\",c", ForeignSeparator{',', 2}},
        HeaderCase{"one column", "Espece", std::nullopt}, HeaderCase{"empty", "", std::nullopt}),
    testing::caseName<HeaderCase>);

} // namespace
} // namespace calvane
