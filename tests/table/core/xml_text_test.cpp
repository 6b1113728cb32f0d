/*
 * Checks how text is escaped when appended to XML: markup characters become entities, and control
 * characters that XML 1.0 forbids become U+FFFD.
 */
#include "table/core/xml_text.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <string>

namespace calvane {
namespace {

struct XmlTextCase {
    std::string name;
    std::string text;
    std::string xml;
};

class XmlTextTest : public ::testing::TestWithParam<XmlTextCase> {};

TEST_P(XmlTextTest, AppendsTheTextAsCharacterData) {
    // The tag already in the string shows that the call appends, and escapes only the new text.
    std::string out = "<t>";
    appendXmlText(out, GetParam().text);
    EXPECT_EQ(out, "<t>" + GetParam().xml);
}

// An ampersand is escaped even when it begins an entity. EF BF BD is U+FFFD in UTF-8, one for each
// forbidden byte.
INSTANTIATE_TEST_SUITE_P(
    Texts, XmlTextTest,
    ::testing::Values(XmlTextCase{"Plain", "Mésange bleue", "Mésange bleue"},
                      XmlTextCase{"Empty", "", ""},
                      XmlTextCase{"Markup", "Pie & <geai> \"noir\"",
                                  "Pie &amp; &lt;geai&gt; &quot;noir&quot;"},
                      XmlTextCase{"EntityKeptAsText", "&amp;", "&amp;amp;"},
                      // XML 1.0 has a place for these three control characters only.
                      XmlTextCase{"AllowedControls", "a\tb\nc\rd", "a\tb\nc\rd"},
                      XmlTextCase{"OtherControls", std::string("a\x01 b\x1F", 5) + "&",
                                  "a\xEF\xBF\xBD b\xEF\xBF\xBD&amp;"}),
    testing::caseName<XmlTextCase>);

} // namespace
} // namespace calvane
