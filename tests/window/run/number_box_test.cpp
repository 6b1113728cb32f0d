// The number boxes' rules shared by every front end: what number a box stands for as its text
// changes, and what leaving it writes into it.

#include "window/run/number_box.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace calvane {
namespace {

struct NumberBoxCase {
    std::string name;
    std::vector<std::u16string> texts; // the box's texts in turn, from "5" on
    std::int32_t value;                // what the last one stands for
    std::optional<std::int32_t> left;  // written when the box is left; none: the text stays
};

class NumberBoxTest : public ::testing::TestWithParam<NumberBoxCase> {};

TEST_P(NumberBoxTest, StandsForTheNumberItShowsOrShowedLast) {
    NumberBoxValue box({1, 1000}, 5);
    for (const std::u16string& text : GetParam().texts)
        box.textChanged(text);
    const std::u16string& last = GetParam().texts.back();
    EXPECT_EQ(box.value(last), GetParam().value);
    EXPECT_EQ(box.numberOnLeaving(last), GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NumberBoxTest,
    ::testing::Values(NumberBoxCase{"NumberWithinTheLimitsStays", {u"42"}, 42, std::nullopt},
                      // Any other way of writing a number within the limits becomes the
                      // number's decimal text, which a run will use.
                      NumberBoxCase{"LeadingZerosGo", {u"007"}, 7, 7},
                      NumberBoxCase{"LeadingZeroBeforeTenGoes", {u"010"}, 10, 10},
                      NumberBoxCase{"PlusSignGoes", {u"+9"}, 9, 9},
                      NumberBoxCase{"LeadingBlanksGo", {u"  9"}, 9, 9},
                      NumberBoxCase{"DollarHexadecimalBecomesDecimal", {u"$10"}, 16, 16},
                      NumberBoxCase{"ZeroXHexadecimalBecomesDecimal", {u"0x10"}, 16, 16},
                      NumberBoxCase{"XHexadecimalBecomesDecimal", {u"X1f"}, 31, 31},
                      NumberBoxCase{"MinusZeroBecomesOne", {u"-0"}, 0, 1},
                      NumberBoxCase{"AboveTheMaximumIsClamped", {u"1500"}, 1500, 1000},
                      NumberBoxCase{"ZeroIsClamped", {u"0"}, 0, 1},
                      NumberBoxCase{"NegativeIsClamped", {u"-4"}, -4, 1},
                      NumberBoxCase{"HexadecimalAboveTheMaximumIsClamped", {u"$FFF"}, 4095, 1000},
                      // A text that does not read as an integer stands for the box's last number,
                      // never for 1, and goes back to it.
                      NumberBoxCase{"TrailingSeparatorGoesBack", {u"5,"}, 5, 5},
                      NumberBoxCase{"EmptyGoesBack", {u""}, 5, 5},
                      NumberBoxCase{"LettersGoBack", {u"abc"}, 5, 5},
                      NumberBoxCase{"DecimalNumberGoesBack", {u"5,5"}, 5, 5},
                      NumberBoxCase{"SignAloneGoesBack", {u"-"}, 5, 5},
                      NumberBoxCase{"Beyond32BitsGoesBack", {u"99999999999"}, 5, 5},
                      NumberBoxCase{"LastNumberTyped", {u"7", u"7,"}, 7, 7},
                      NumberBoxCase{"LastNumberBeforeAnEmptyBox", {u"1", u"12", u"1", u""}, 1, 1},
                      NumberBoxCase{"LastNumberIsClampedWhenLeft", {u"1500", u"1500,"}, 1500, 1000},
                      NumberBoxCase{"NumberAfterBadTexts", {u"", u"abc", u"30"}, 30, std::nullopt}),
    testing::caseName<NumberBoxCase>);

TEST(NumberBoxValue, StartsWithItsValueWithinTheLimits) {
    EXPECT_EQ(NumberBoxValue({1, 1000}, 22).value(u""), 22);
    EXPECT_EQ(NumberBoxValue({1, 1000}, 5000).value(u"x"), 1000);
    // Equal limits do not clamp.
    EXPECT_EQ(NumberBoxValue({3, 3}, 7).numberOnLeaving(u"x"), 7);
}

} // namespace
} // namespace calvane
