#include "table/save/ods_summary.h"

#include "table/core/field_list.h"
#include "table/core/table_error.h"
#include "table/save/summary_cells.h"
#include "table/save/workbook_limits.h"

#include <zip.h>

#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string_view>

namespace calvane {

namespace {

constexpr std::string_view mimeType = "application/vnd.oasis.opendocument.spreadsheet";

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
    const std::string item = R"(<config:config-item config:name=")";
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
    return (shown.scientific ? "ceE" : "ceF") + std::to_string(shown.decimals);
}

// The bold header and one style for each way a number is shown.
std::string automaticStyles() {
    std::string styles = "<office:automatic-styles>"
                         R"(<style:style style:name="co1" style:family="table-column">)"
                         R"(<style:table-column-properties style:column-width=")" +
                         std::to_string(firstColumnWidth * 0.19) +
                         R"(cm"/></style:style>)"
                         R"(<style:style style:name="ceH" style:family="table-cell">)"
                         R"(<style:text-properties fo:font-weight="bold"/></style:style>)";
    for (const bool scientific : {false, true})
        for (int decimals = 0; decimals <= (scientific ? mostScientificDecimals : mostDecimals);
             ++decimals) {
            const ShownNumber shown{decimals, scientific};
            const std::string name = styleName(shown);
            const std::string places = std::to_string(decimals);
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
    for (const char character : text) {
        const bool blank = character == ' ';
        switch (character) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\t':
            out += "<text:tab/>";
            break;
        case '\n':
            out += "<text:line-break/>";
            break;
        case ' ':
            out += afterBlank ? "<text:s/>" : " ";
            break;
        default:
            out += character;
        }
        afterBlank = blank;
    }
}

void appendRow(std::string& out, std::uint64_t row, std::span<const SummaryCell> cells) {
    out += "<table:table-row>";
    for (const SummaryCell& cell : cells) {
        switch (cell.kind) {
        case SummaryCell::Kind::Empty:
            out += "<table:table-cell/>";
            break;
        case SummaryCell::Kind::Text:
            out += R"(<table:table-cell office:value-type="string")";
            out += row == 0 ? R"( table:style-name="ceH"><text:p>)" : "><text:p>";
            appendParagraphText(out, cell.text);
            out += "</text:p></table:table-cell>";
            break;
        case SummaryCell::Kind::Number: {
            // The shortest text that reads back as the same double.
            char value[32];
            const char* const end = std::to_chars(value, value + sizeof value, cell.number).ptr;
            out += R"(<table:table-cell table:style-name=")" + styleName(cell.shown) +
                   R"(" office:value-type="float" office:value=")";
            out.append(value, static_cast<std::size_t>(end - value));
            out += R"("/>)";
            break;
        }
        }
    }
    out += "</table:table-row>";
}

// Writes content.xml at path, a block at a time.
bool writeContent(TableSummary& summary, const std::filesystem::path& path) {
    std::ofstream file(path, std::ios::binary);
    std::string block =
        std::string(R"(<?xml version="1.0" encoding="UTF-8"?>)") + "\n" +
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
    constexpr std::size_t blockBytes = std::size_t{1} << 18;
    writeSummaryCells(summary, [&](std::uint64_t row, std::span<const SummaryCell> cells) {
        appendRow(block, row, cells);
        if (block.size() >= blockBytes) {
            file.write(block.data(), static_cast<std::streamsize>(block.size()));
            block.clear();
        }
        return static_cast<bool>(file);
    });
    block += "</table:table></office:spreadsheet></office:body></office:document-content>";
    file.write(block.data(), static_cast<std::streamsize>(block.size()));
    file.close();
    return static_cast<bool>(file);
}

// The system's reason for a failure of libzip, or EIO where it gave none.
int systemError(zip_error_t* error) {
    const int system = zip_error_code_system(error);
    return zip_error_system_type(error) == ZIP_ET_SYS && system != 0 ? system : EIO;
}

} // namespace

void writeOdsSummary(TableSummary& summary, const std::string& file,
                     const std::string& scratchFolder, const std::string& shownPath) {
    const std::string content = scratchFolder + "/content.xml";
    if (!writeContent(summary,
                      std::filesystem::path(std::u8string(content.begin(), content.end()))))
        throw TableError(writeErrorMessage(shownPath, errno != 0 ? errno : EIO));
    int openError = 0;
    zip_t* const archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
    if (archive == nullptr) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        const int reason = systemError(&error);
        zip_error_fini(&error);
        throw TableError(writeErrorMessage(shownPath, reason));
    }
    std::unique_ptr<zip_t, void (*)(zip_t*)> discarded(archive, zip_discard);
    const std::string settingsXml = settings();
    const auto addBuffer = [archive](const char* name, std::string_view bytes) {
        zip_source_t* const source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        const zip_int64_t index =
            source == nullptr ? -1 : zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8);
        if (source != nullptr && index < 0)
            zip_source_free(source);
        return index;
    };
    // The type comes first and uncompressed, so that a program knows the file from its start.
    const zip_int64_t type = addBuffer("mimetype", mimeType);
    bool added =
        type >= 0 &&
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(type), ZIP_CM_STORE, 0) == 0 &&
        addBuffer("META-INF/manifest.xml", manifest) >= 0 &&
        addBuffer("settings.xml", settingsXml) >= 0;
    if (added) {
        zip_source_t* const source = zip_source_file(archive, content.c_str(), 0, -1);
        added = source != nullptr && zip_file_add(archive, "content.xml", source, 0) >= 0;
        if (source != nullptr && !added)
            zip_source_free(source);
    }
    if (!added || zip_close(archive) != 0)
        throw TableError(writeErrorMessage(shownPath, systemError(zip_get_error(archive))));
    // Closed: nothing left to discard.
    static_cast<void>(discarded.release());
}

} // namespace calvane
