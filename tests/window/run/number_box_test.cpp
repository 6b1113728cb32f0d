// The number boxes' rules shared by every front end: what number a box stands for as its text
// changes, what leaving it and stepping it write into it.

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

struct StepCase {
    std::string name;
    std::u16string text;
    int direction; // +1 up, -1 down
    std::int32_t stepped;
};

class NumberBoxStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(NumberBoxStepTest, MovesTheValueByOneWithinTheLimits) {
    NumberBoxValue box({1, 1000}, 5);
    box.textChanged(GetParam().text);
    EXPECT_EQ(box.stepped(GetParam().text, GetParam().direction), GetParam().stepped);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, NumberBoxStepTest,
    ::testing::Values(StepCase{"Up", u"42", +1, 43}, StepCase{"Down", u"42", -1, 41},
                      StepCase{"UpAtTheMaximumStays", u"1000", +1, 1000},
                      StepCase{"DownAtTheMinimumStays", u"1", -1, 1},
                      StepCase{"DownFromAboveTheMaximumIsClamped", u"1500", -1, 1000},
                      StepCase{"UpFromZeroIsClamped", u"0", +1, 1},
                      StepCase{"UpFromHexadecimal", u"$10", +1, 17},
                      // A box that reads as no number steps from the last number it showed.
                      StepCase{"UpInAnEmptyBoxStepsFromTheLastNumber", u"", +1, 6}),
    testing::caseName<StepCase>);

// A number box whose text is a string, as a toolkit's text box would hold it.
class TextNumberBox : public NumberBox {
  public:
    TextNumberBox() : NumberBox({1, 1000}, 5) { setValue(5); }

    void type(const std::u16string& text) {
        m_text = text;
        boxTextChanged();
    }
    const std::u16string& shown() const { return m_text; }

  protected:
    std::u16string boxText() const override { return m_text; }
    void setBoxText(const std::u16string& text) override {
        m_text = text;
        boxTextChanged();
    }

  private:
    std::u16string m_text;
};

TEST(NumberBox, WritesItsValuesAsDecimalTextWithinTheLimits) {
    TextNumberBox box;
    EXPECT_EQ(box.shown(), u"5");
    box.setValue(5000);
    EXPECT_EQ(box.shown(), u"1000");
    box.setValue(-3);
    EXPECT_EQ(box.shown(), u"1");
    box.type(u"$20");
    EXPECT_EQ(box.Value(), 32);
    box.step(+1);
    EXPECT_EQ(box.shown(), u"33");
}

TEST(NumberBox, SettlesAsLeavingItDoes) {
    TextNumberBox box;
    box.type(u"1500");
    EXPECT_EQ(box.Value(), 1500);
    EXPECT_EQ(box.settle(), 1000);
    EXPECT_EQ(box.shown(), u"1000");
    // Left, the box shows the decimal number a run uses.
    box.type(u"0x10");
    EXPECT_EQ(box.settle(), 16);
    EXPECT_EQ(box.shown(), u"16");
    // A text that reads as no number goes back to the last one the box showed.
    box.type(u"16,");
    box.type(u"16,5");
    EXPECT_EQ(box.settle(), 16);
    EXPECT_EQ(box.shown(), u"16");
}

TEST(NumberBoxValue, StartsWithItsValueWithinTheLimits) {
    EXPECT_EQ(NumberBoxValue({1, 1000}, 22).value(u""), 22);
    EXPECT_EQ(NumberBoxValue({1, 1000}, 5000).value(u"x"), 1000);
    // Equal limits do not clamp.
    EXPECT_EQ(NumberBoxValue({3, 3}, 7).numberOnLeaving(u"x"), 7);
}

} // namespace
} // namespace calvane
