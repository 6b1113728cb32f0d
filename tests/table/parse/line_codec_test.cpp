/*
 * Pins how a table line is split into fields and how fields are written back as a line.
 * ParseCSVLine and LineSplitter read, EncodeCSVLine writes, and the round-trip tests feed what the
 * writer gives to the readers. Reading is lenient about stray quotation marks and trims the edges
 * of a field, while writing adds quotation marks where a space, a separator or a quotation mark
 * calls for them. The separator is a semicolon unless another is given.
 */
#include "table/parse/line_codec.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

namespace calvane {
namespace {

struct ParseCase {
    std::string line;
    FieldList fields;
};

class ParseCSVLineTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCSVLineTest, YieldsTrimmedUnquotedFields) {
    // Starts with a stale field, since the result has to be replaced and not appended to; the
    // empty line shows it by leaving no field at all.
    FieldList result{"left over from an earlier line"};
    ParseCSVLine(GetParam().line, result);
    EXPECT_EQ(result, GetParam().fields);
}

// A doubled quotation mark gives one mark inside or outside quotes, so "" alone reads as one mark.
// A line that ends in a separator gains an empty last field, yet a lone quotation mark after it
// takes that field away: a; gives two fields and a;" gives one.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseCSVLineTest,
    ::testing::Values(ParseCase{"", {}}, ParseCase{"a", {"a"}}, ParseCase{"a;", {"a", ""}},
                      ParseCase{";a", {"", "a"}}, ParseCase{";", {"", ""}},
                      ParseCase{";;", {"", "", ""}}, ParseCase{"a;;b", {"a", "", "b"}},
                      ParseCase{" a ; b ", {"a", "b"}}, ParseCase{"a; ", {"a", ""}},
                      ParseCase{" ", {""}}, ParseCase{"\"a;b\";c", {"a;b", "c"}},
                      ParseCase{"\"a\"\"b\"", {"a\"b"}}, ParseCase{"x\"\"y", {"x\"y"}},
                      ParseCase{"\"\"", {"\""}}, ParseCase{"\" a \"", {"a"}},
                      ParseCase{"a\"b;c\"d", {"ab;cd"}}, ParseCase{"\"a\"b\"c\"", {"abc"}},
                      ParseCase{"a;\"b;c", {"a", "b;c"}}, ParseCase{"a;\"", {"a"}},
                      ParseCase{"\"", {}}, ParseCase{"\ta\t;b", {"a", "b"}},
                      ParseCase{"a\u00A0;b", {"a\u00A0", "b"}},
                      // Control characters at the edges go, those inside stay.
                      ParseCase{std::string("\x01x\x1Fy\r", 5), {"x\x1Fy"}},
                      ParseCase{"\"\x05\";\"x;\"", {"", "x;"}}),
    [](const ::testing::TestParamInfo<ParseCase>& testCase) {
        return testing::spelledName(testCase.param.line);
    });

struct EncodeCase {
    FieldList fields;
    std::string line;
};

class EncodeCSVLineTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeCSVLineTest, QuotesOnlyWhereNeeded) {
    EXPECT_EQ(EncodeCSVLine(GetParam().fields), GetParam().line);
}

// No fields and one empty field both give an empty line, which reads back as no fields. A tab does
// not call for quotation marks here, but a space does.
INSTANTIATE_TEST_SUITE_P(
    Fields, EncodeCSVLineTest,
    ::testing::Values(EncodeCase{{}, ""}, EncodeCase{{""}, ""}, EncodeCase{{"a", "b"}, "a;b"},
                      EncodeCase{{"a", ""}, "a;"}, EncodeCase{{"a", "", "b"}, "a;;b"},
                      EncodeCase{{"", "a"}, ";a"}, EncodeCase{{"a b"}, "\"a b\""},
                      EncodeCase{{" a"}, "\" a\""}, EncodeCase{{"a;b"}, "\"a;b\""},
                      EncodeCase{{"a\"b"}, "\"a\"\"b\""}, EncodeCase{{"\""}, "\"\"\"\""},
                      EncodeCase{{"a\tb"}, "a\tb"},
                      EncodeCase{{"Espece", "x", "y z"}, "Espece;x;\"y z\""},
                      EncodeCase{{"A (Minimum)", "12", ""}, "\"A (Minimum)\";12;"}),
    [](const ::testing::TestParamInfo<EncodeCase>& testCase) {
        // The fields one after the other, so that a field that holds a semicolon differs from
        // two fields.
        std::string name = testCase.param.fields.empty() ? "NoFields" : "";
        for (const std::string& field : testCase.param.fields)
            name += (name.empty() ? "" : "_Next_") + testing::spelledName(field);
        return name;
    });

TEST(LineCodec, ParsingAnEncodedLineGivesTheFieldsBack) {
    // None of these fields begins or ends with a blank, because trimming reaches inside quotation
    // marks: " a" is written with its space and would read back as "a".
    const FieldList fields{"Pinus \"b\" (Minimum)", "", "a;b", "Épicéa", "1,5"};
    FieldList parsed;
    ParseCSVLine(EncodeCSVLine(fields), parsed);
    EXPECT_EQ(parsed, fields);
}

// Another separator takes the semicolon's place in every rule, and the semicolon is then text.
TEST(LineCodec, AnotherSeparatorTakesTheSemicolonsPlace) {
    for (const char separator : {',', '\t', '|', ' '}) {
        const std::string sep(1, separator);
        LineSplitter splitter(separator);
        // With a comma the line is a;b,"c,d""",,e, and so gives five fields, the last one empty
        // after the final comma.
        splitter.split("a;b" + sep + "\"c" + sep + "d\"\"\"" + sep + sep + "e" + sep);
        EXPECT_EQ(splitter.fields(),
                  (std::vector<std::string_view>{"a;b", "c" + sep + "d\"", "", "e", ""}))
            << separator;
        EXPECT_EQ(EncodeCSVLine({"a;b", "c" + sep + "d", "e\"", ""}, separator),
                  "a;b" + sep + "\"c" + sep + "d\"" + sep + "\"e\"\"\"" + sep)
            << separator;
        EXPECT_FALSE(fieldNeedsQuotes(";", separator));
        EXPECT_TRUE(fieldNeedsQuotes(sep, separator));
        // What is written reads back.
        const FieldList fields{"Pinus \"b\" (Minimum)", "", "a" + sep + "b", "1,5;2"};
        splitter.split(EncodeCSVLine(fields, separator));
        EXPECT_EQ(FieldList(splitter.fields().begin(), splitter.fields().end()), fields)
            << separator;
    }
}

TEST(LineSplitter, StopsAfterTheFieldsAskedFor) {
    LineSplitter splitter;
    splitter.split("a;b;c;d", 2);
    EXPECT_EQ(splitter.fields(), (std::vector<std::string_view>{"a", "b"}));
    // The quoted semicolon does not end a field, so the two fields asked for are a; and b.
    splitter.split("\"a;\";\"b\";c", 2);
    EXPECT_EQ(splitter.fields(), (std::vector<std::string_view>{"a;", "b"}));
    splitter.split("a;", 1);
    EXPECT_EQ(splitter.fields(), (std::vector<std::string_view>{"a"}));
}

} // namespace
} // namespace calvane
