/*
 * Checks how a typed column name becomes a column number and how a list of chosen columns is
 * expanded. The lookups mostly share one header: a name case expects either a number or a
 * ColumnNameError, whose role, typed name, fault and close columns are compared one by one. The
 * last test builds errors directly, without a lookup, to pin their French wording. Column numbers
 * count from 1 throughout.
 */
#include "table/parse/column_names.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace calvane {
namespace {

using Fault = ColumnNameError::Fault;

// The order matters, since the cases name columns by position: "Espèce" is 4 and "ESPECES" 5.
// "Taille" and "taille" differ in letter case alone, so a lookup that ignores case finds two
// columns.
const FieldList header{"N°",        "Date",     "Site",      "Espèce", "ESPECES",
                       "Aile (mm)", "Bec (mm)", "Masse (g)", "Taille", "taille"};

// A name, the column it finds, or how it fails and which columns the failure lists.
struct NameCase {
    std::string name;
    std::string typed;
    // Empty when the lookup must fail; fault and listed are compared in that case alone.
    std::optional<std::size_t> number;
    Fault fault = Fault::Missing;
    std::vector<HeaderColumn> listed;
};

NameCase found(std::string name, std::string typed, std::size_t number) {
    return {std::move(name), std::move(typed), number, Fault::Missing, {}};
}

class ColumnNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ColumnNameTest, FindsTheOneColumnOrListsThoseThatCameClose) {
    const NameCase& c = GetParam();
    if (c.number) {
        EXPECT_EQ(columnNumberNamed(header, c.typed, false, ColumnRole::Species), *c.number);
        return;
    }
    try {
        columnNumberNamed(header, c.typed, false, ColumnRole::FirstMeasure);
        FAIL() << "found a column";
    } catch (const ColumnNameError& error) {
        EXPECT_EQ(error.role(), ColumnRole::FirstMeasure);
        EXPECT_EQ(error.name(), c.typed);
        EXPECT_EQ(error.fault(), c.fault);
        EXPECT_EQ(error.close(), c.listed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, ColumnNameTest,
    ::testing::Values(
        found("Exact", "Site", 3), found("LetterCaseIgnored", "aILE (MM)", 6),
        found("AccentedCapitals", "ESPÈCE", 4), found("Trimmed", "  Bec (mm)\t", 7),
        found("FirstColumn", "n°", 1),
        NameCase{"LastButOneAndLastAlike",
                 "TAILLE",
                 std::nullopt,
                 Fault::Repeated,
                 {{9, "Taille"}, {10, "taille"}}},
        // Accents count, as for species: the close ones are listed, the nearest five at most.
        NameCase{"AccentMissing",
                 "Espece",
                 std::nullopt,
                 Fault::Missing,
                 {{4, "Espèce"}, {5, "ESPECES"}}},
        NameCase{"HeldInALongerName", "Masse", std::nullopt, Fault::Missing, {{8, "Masse (g)"}}},
        NameCase{"OneSlip", "Dare", std::nullopt, Fault::Missing, {{2, "Date"}}},
        NameCase{"NothingClose", "Longueur", std::nullopt, Fault::Missing, {}},
        NameCase{"ManyClose",
                 "(mm)",
                 std::nullopt,
                 Fault::Missing,
                 {{6, "Aile (mm)"}, {7, "Bec (mm)"}}}),
    testing::caseName<NameCase>);

TEST(ColumnNameTest, ListsChosenColumnsInTheirOrder) {
    // An entry is a first number, a last number and a name; where the name is used, both numbers
    // are 0. Entries keep the order they were asked in: 8, then 2 and 3, then 6 for "aile (MM)".
    EXPECT_EQ(chosenColumnNumbers(header, {{8, 8, {}}, {2, 3, {}}, {0, 0, "aile (MM)"}}, false),
              (std::vector<std::int64_t>{8, 2, 3, 6}));
    // A range is followed only to the first number past the header.
    EXPECT_EQ(chosenColumnNumbers(header, {{9, INT64_MAX, {}}}, false),
              (std::vector<std::int64_t>{9, 10, 11}));
    // 40 is already past the ten columns, so it is kept as the one number out of range and 41 to
    // 50 are dropped.
    EXPECT_EQ(chosenColumnNumbers(header, {{40, 50, {}}}, false), (std::vector<std::int64_t>{40}));
    try {
        // The range 1 to 4 already holds column 4, which "espèce" then finds again. The error
        // keeps the name as typed and lists the column as the header spells it.
        chosenColumnNumbers(header, {{1, 4, {}}, {0, 0, "espèce"}}, false);
        FAIL() << "listed a column twice";
    } catch (const ColumnNameError& error) {
        EXPECT_EQ(error.role(), ColumnRole::Measures);
        EXPECT_EQ(error.name(), "espèce");
        EXPECT_EQ(error.fault(), Fault::ChosenTwice);
        EXPECT_EQ(error.close(), (std::vector<HeaderColumn>{{4, "Espèce"}}));
        EXPECT_EQ(error.explanation(), "la colonne 4 « Espèce » est déjà dans la liste");
    }
}

TEST(ColumnNameTest, TurkicCasePairsTheDottedCapitalI) {
    const FieldList turkish{"İsim", "Boy"};
    EXPECT_EQ(columnNumberNamed(turkish, "isim", true, ColumnRole::Species), 1U);
    // Under Turkic rules "I" pairs with the dotless "ı", so "ISIM" is not "İsim".
    EXPECT_THROW(columnNumberNamed(turkish, "ISIM", true, ColumnRole::Species), ColumnNameError);
}

TEST(ColumnNameTest, ExplainsInFrenchWithTheColumnsNumbered) {
    // The line break in the second column name comes out as a backslash and an n, which keeps the
    // explanation on one line.
    EXPECT_EQ(ColumnNameError(ColumnRole::Species, "Espece", Fault::Missing,
                              {{4, "Espèce"}, {5, "Espèce\n"}})
                  .explanation(),
              "aucune colonne de l'en-tête ne porte ce nom ; colonnes proches : 4 « Espèce », "
              "5 « Espèce\\n »");
    EXPECT_EQ(ColumnNameError(ColumnRole::Species, "x", Fault::Missing, {}).explanation(),
              "aucune colonne de l'en-tête ne porte ce nom");
    const ColumnNameError repeated(ColumnRole::Species, "Taille", Fault::Repeated,
                                   {{9, "Taille"}, {10, "taille"}});
    EXPECT_EQ(repeated.explanation(), "plusieurs colonnes de l'en-tête portent ce nom : 9 "
                                      "« Taille », 10 « taille » ; donnez son numéro");
    EXPECT_STREQ(repeated.what(), "colonne « Taille » : en double");
}

} // namespace
} // namespace calvane
