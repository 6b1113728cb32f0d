/*
 * Writes a summary as a zipped spreadsheet in two stages: the sheet's XML goes row by row into a
 * scratch file, then that file is packed with a type marker, a manifest and the view settings.
 * Number formats tie the two halves of the sheet's XML together: the styles are declared before
 * the rows, and each number cell refers to one by a name that the same function builds. The
 * sheet's name is shared in the same way by the content and the settings.
 */
#include "table/save/ods_summary.h"

#include "table/core/field_list.h"
#include "table/core/table_error.h"
#include "table/core/xml_text.h"
#include "table/save/sheet_part.h"
#include "table/save/summary_cells.h"
#include "table/save/workbook_limits.h"
#include "table/save/zip_package.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace calvane {

namespace {

// The manifest repeats this type for the package's root entry, so the two must change together.
constexpr std::string_view mimeType = "application/vnd.oasis.opendocument.spreadsheet";

// Lists the parts by their path in the package: a part added in writeOdsSummary needs its entry
// here too.
constexpr std::string_view manifest =
    R"(<?xml version="1.0" encoding="UTF-8"?>)"
    "\n"
    R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">)"
    R"(<manifest:file-entry manifest:full-path="/" manifest:version="1.2" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>)"
    R"(<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>)"
    R"(<manifest:file-entry manifest:full-path="settings.xml" manifest:media-type="text/xml"/>)"
    R"(</manifest:manifest>)";

// The view of the sheet: its first row frozen above the others.
std::string settings() {
    // Stops inside the quotes of the name attribute, so the text joined after it starts with the
    // rest of the name: ViewId, then the closing quote.
    const std::string item = R"(<config:config-item config:name=")";
    // The sheet is named twice below, as the entry the frozen row belongs to and as the active
    // table. Both must match the table:name that contentStart writes.
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?>)") + "\n" +
           R"(<office:document-settings xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:config="urn:oasis:names:tc:opendocument:xmlns:config:1.0" office:version="1.2">)"
           R"(<office:settings><config:config-item-set config:name="ooo:view-settings">)"
           R"(<config:config-item-map-indexed config:name="Views"><config:config-item-map-entry>)" +
           item + R"(ViewId" config:type="string">view1</config:config-item>)" +
           R"(<config:config-item-map-named config:name="Tables">)" +
           R"(<config:config-item-map-entry config:name=")" + summarySheetName + R"(">)" + item +
           R"(VerticalSplitMode" config:type="short">2</config:config-item>)" + item +
           R"(VerticalSplitPosition" config:type="int">1</config:config-item>)" + item +
           R"(ActiveSplitRange" config:type="short">2</config:config-item>)" + item +
           R"(PositionTop" config:type="int">0</config:config-item>)" + item +
           R"(PositionBottom" config:type="int">1</config:config-item>)" +
           R"(</config:config-item-map-entry></config:config-item-map-named>)" + item +
           R"(ActiveTable" config:type="string">)" + summarySheetName +
           R"(</config:config-item></config:config-item-map-entry>)"
           R"(</config:config-item-map-indexed></config:config-item-set></office:settings>)"
           R"(</office:document-settings>)";
}

// The name of the cell style that shows a number so.
std::string styleName(ShownNumber shown) {
    // Two decimals give ceF2, or ceE2 when scientific: the letter keeps apart two styles with the
    // same number of decimals.
    return (shown.scientific ? "ceE" : "ceF") + std::to_string(shown.decimals);
}

// The bold header and one style for each way a number is shown.
std::string automaticStyles() {
    // The column width is worked out in centimetres: a firstColumnWidth of 30 would give 30 *
    // 0.19, written 5.700000cm.
    std::string styles = "<office:automatic-styles>"
                         R"(<style:style style:name="co1" style:family="table-column">)"
                         R"(<style:table-column-properties style:column-width=")" +
                         std::to_string(firstColumnWidth * 0.19) +
                         R"(cm"/></style:style>)"
                         R"(<style:style style:name="ceH" style:family="table-cell">)"
                         R"(<style:text-properties fo:font-weight="bold"/></style:style>)";
    // The styles stand before the rows in content.xml, so every format within the limits is
    // declared, used or not. A cell with more decimals than its limit would name a style that does
    // not exist.
    for (const bool scientific : {false, true})
        for (int decimals = 0; decimals <= (scientific ? mostScientificDecimals : mostDecimals);
             ++decimals) {
            const ShownNumber shown{decimals, scientific};
            const std::string name = styleName(shown);
            const std::string places = std::to_string(decimals);
            // A format takes two linked styles: the cell style ceF2 points to the number style
            // NceF2, which holds the decimals. The minimum equals the number of places, so 1.5
            // shown with two decimals keeps its last zero: 1.50.
            styles += R"(<number:number-style style:name="N)" + name + R"(">)";
            styles += scientific ? "<number:scientific-number" : "<number:number";
            styles += R"( number:decimal-places=")" + places + R"(" number:min-decimal-places=")" +
                      places + R"(" number:min-integer-digits="1")";
            styles += scientific ? R"( number:min-exponent-digits="1"/>)" : "/>";
            styles += R"(</number:number-style><style:style style:name=")" + name +
                      R"(" style:family="table-cell" style:data-style-name="N)" + name + R"("/>)";
        }
    return styles + "</office:automatic-styles>";
}

// Appends text as the content of a paragraph: the markup's characters escaped, and the blanks
// that a paragraph would collapse, a tab and a line break as their elements.
void appendParagraphText(std::string& out, std::string_view text) {
    bool afterBlank = true; // a paragraph drops its leading blanks too
    std::size_t plain = 0;  // where the text not yet appended starts
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char character = text[at];
        // A blank becomes an element only at the start or after another blank: in "a  b" the first
        // blank stays as it is and the second becomes <text:s/>.
        const char* const element = character == '\t'                ? "<text:tab/>"
                                    : character == '\n'              ? "<text:line-break/>"
                                    : character == ' ' && afterBlank ? "<text:s/>"
                                                                     : nullptr;
        // Set after the element is chosen, since that choice depends on the character before this
        // one.
        afterBlank = character == ' ';
        if (element == nullptr)
            continue;
        // The plain text waiting before the replaced character goes out first, to keep the order;
        // the next stretch then starts just past that character.
        appendXmlText(out, text.substr(plain, at - plain));
        out += element;
        plain = at + 1;
    }
    // When the last character was replaced, plain equals the size and this appends an empty text.
    appendXmlText(out, text.substr(plain));
}

// Called by writeSheetPart for the rows, where row 0 is the header: its texts take the bold style.
void appendRow(std::string& out, std::uint64_t row, std::span<const SummaryCell> cells) {
    out += "<table:table-row>";
    for (const SummaryCell& cell : cells) {
        switch (cell.kind) {
        // An empty cell is still written, or the cells after it would move one column to the left.
        case SummaryCell::Kind::Empty:
            out += "<table:table-cell/>";
            break;
        case SummaryCell::Kind::Text:
            out += R"(<table:table-cell office:value-type="string")";
            out += row == 0 ? R"( table:style-name="ceH"><text:p>)" : "><text:p>";
            appendParagraphText(out, cell.text);
            out += "</text:p></table:table-cell>";
            break;
        case SummaryCell::Kind::Number:
            // The style only decides how the number looks. The value is written without regard to
            // cell.shown, so the decimals shown do not round what the sheet stores.
            out += R"(<table:table-cell table:style-name=")" + styleName(cell.shown) +
                   R"(" office:value-type="float" office:value=")";
            appendShortestNumber(out, cell.number);
            out += R"("/>)";
            break;
        }
    }
    out += "</table:table-row>";
}

// The start of content.xml, before the sheet's rows.
std::string contentStart(const TableSummary& summary) {
    // Leaves the table, spreadsheet, body and document elements open for the rows; the closing
    // text in writeOdsSummary ends them in reverse order. With two name fields and three measures,
    // the first two columns take the width of co1 and the other three keep the default.
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?>)") + "\n" +
           R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
           R"( xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0")"
           R"( xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0")"
           R"( xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0")"
           R"( xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0")"
           R"( xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0")"
           R"( office:version="1.2">)" +
           automaticStyles() + R"(<office:body><office:spreadsheet><table:table table:name=")" +
           summarySheetName +
           R"("><table:table-column table:style-name="co1" table:number-columns-repeated=")" +
           std::to_string(summary.nameFieldCount()) +
           R"("/><table:table-column table:number-columns-repeated=")" +
           std::to_string(summary.measureNames().size()) + R"("/>)";
}

} // namespace

void writeOdsSummary(TableSummary& summary, const std::string& file,
                     const std::string& scratchFolder, const std::string& shownPath) {
    const std::string content = scratchFolder + "/content.xml";
    // A failure that left errno at 0 is reported as EIO, since error 0 would describe no failure.
    if (!writeSheetPart(
            summary, content, contentStart(summary), appendRow,
            "</table:table></office:spreadsheet></office:body></office:document-content>"))
        throw TableError(writeErrorMessage(shownPath, errno != 0 ? errno : EIO));
    // Opened only once content.xml is complete, so a failure while writing the rows is thrown
    // before the package is begun.
    ZipPackage package(file, shownPath);
    // The type comes first and uncompressed, so that a program knows the file from its start.
    package.add("mimetype", std::string(mimeType), true);
    package.add("META-INF/manifest.xml", std::string(manifest));
    package.add("settings.xml", settings());
    package.addFile("content.xml", content);
    package.close();
}

} // namespace calvane
