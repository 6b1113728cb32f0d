/*
 * Checks where XML text may be cut after the end of a row. The helper feeds ever longer beginnings
 * of one text to a single XmlCuts, whose state carries over between calls, and asks again until it
 * answers none. The tests then cover look-alike row ends, document types and the least size.
 */
#include "table/workbook/xml_cuts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace calvane {
namespace {

// The cuts of a text given a byte at a time, as blocks of any size may end anywhere.
std::vector<std::size_t> cutsByteByByte(std::string_view text) {
    XmlCuts cuts;
    std::vector<std::size_t> found;
    for (std::size_t size = 1; size <= text.size(); ++size)
        for (std::size_t cut = cuts.next(text.substr(0, size), 0); cut != XmlCuts::none;
             cut = cuts.next(text.substr(0, size), 0))
            found.push_back(cut);
    return found;
}

TEST(XmlCuts, CutsAfterRowsOutsideCommentsCdataAndInstructions) {
    const std::string rows = "<?xml version=\"1.0\"?><w><d><row><c>1</c></row>"
                             "<!-- </row> --><row><c><![CDATA[</row>]]></c></row>"
                             "<?note </row>?><row r=\"3\"/><row></row >"
                             "<!----><row></row></d></w>";
    std::vector<std::size_t> expected;
    // Finds the closing tag of the three rows that count; the 6 added below is the length of that
    // tag.
    for (std::size_t at :
         {rows.find("</c></row>") + 4, rows.find("]]></c></row>") + 7, rows.rfind("</row></d>")})
        expected.push_back(at + 6);
    EXPECT_EQ(cutsByteByByte(rows), expected);
}

TEST(XmlCuts, StopsAtADocumentType) {
    XmlCuts cuts;
    const std::string text = "<!DOCTYPE w [<!ENTITY r \"</row>\">]><w><row></row></w>";
    EXPECT_EQ(cuts.next(text, 0), XmlCuts::none);
    EXPECT_FALSE(cuts.cutting());
}

TEST(XmlCuts, CutsOnlyPastTheLeastSize) {
    XmlCuts cuts;
    const std::string text = "<row></row><row></row><row></row>xxxxxxxxx";
    // Rows end at 11, 22 and 33. The 12 counts from the text's start, so 33 is allowed though just
    // 11 past the previous cut.
    EXPECT_EQ(cuts.next(text, 12), 22u);
    EXPECT_EQ(cuts.next(text, 12), 33u);
    EXPECT_EQ(cuts.next(text, 12), XmlCuts::none);
}

} // namespace
} // namespace calvane
