/*
 * Builds the JSON report of a run and returns it as one line without a final newline. The object
 * is ordered, so keys come out in the order they are assigned here. Names, cells and messages pass
 * through jsonText and line numbers through jsonLine before they enter it. Once the object is
 * complete it is dumped, and withLongEscapes then rewrites the escapes in the finished text. The
 * words from markName and kindName are output values, so changing one changes what a script
 * reading the report receives.
 */
#include "cli/report_json.h"

#include "cli/warning_advice.h"
#include "table/core/utf.h"
#include "table/parse/skipped_cells.h"
#include "table/summary/lost_characters.h"
#include "table/text/text_stream.h"

#include <nlohmann/detail/json_pointer.hpp>
#include <nlohmann/detail/json_ref.hpp>
#include <nlohmann/json.hpp>
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace calvane {

namespace {

using Json = nlohmann::ordered_json;

// A lone surrogate read from UTF-16, or kept for a malformed byte, has no place in JSON text:
// it becomes U+FFFD, as it does in a UTF-8 summary.
std::string jsonText(std::string_view utf8) {
    std::string text;
    text.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        // nextCodePoint moves pos past the character it decodes, so the bytes from start to pos
        // are that character as it was written, and they are copied without being encoded again.
        const std::size_t start = pos;
        const char32_t character = nextCodePoint(utf8, pos);
        if (character >= 0xD800 && character <= 0xDFFF)
            text += "\uFFFD";
        else
            text.append(utf8, start, pos - start);
    }
    return text;
}

Json jsonTexts(const std::vector<std::string>& texts) {
    Json array = Json::array();
    for (const std::string& text : texts)
        array.push_back(jsonText(text));
    return array;
}

// A line number; 0 (no line) is null.
Json jsonLine(std::uint64_t line) {
    return line ? Json(line) : Json(nullptr);
}

// The report has always written every control character as \u00XX: the short escapes of JSON
// (\b, \t, \n, \f, \r) become that too. Outside strings, the text has no backslash.
std::string withLongEscapes(const std::string& json) {
    std::string text;
    // The size is a lower bound: each short escape grows from 2 characters to 6.
    text.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        if (json[i] != '\\' || i + 1 == json.size()) {
            text += json[i];
            continue;
        }
        // A backslash is consumed together with the character after it, so the second half of an
        // escaped backslash is never taken for the start of another escape. The cell C:\new is
        // dumped as C:\\new: the pair of backslashes is copied whole, and the n that follows stays
        // a plain letter.
        const char escaped = json[++i];
        switch (escaped) {
        case 'b':
            text += "\\u0008";
            break;
        case 't':
            text += "\\u0009";
            break;
        case 'n':
            text += "\\u000a";
            break;
        case 'f':
            text += "\\u000c";
            break;
        case 'r':
            text += "\\u000d";
            break;
        default:
            text += '\\';
            text += escaped;
        }
    }
    return text;
}

const char* markName(ByteOrderMark mark) {
    switch (mark) {
    case ByteOrderMark::Utf8:
        return "utf-8";
    case ByteOrderMark::Utf16LittleEndian:
        return "utf-16le";
    case ByteOrderMark::Utf16BigEndian:
        return "utf-16be";
    case ByteOrderMark::None:
        break;
    }
    return "none";
}

const char* kindName(AuditWarning::Kind kind) {
    // Without a default label, a compiler can warn when a new kind is missing here. Until it gets
    // a case, such a kind would be reported as "empty-column", the value returned after the
    // switch.
    switch (kind) {
    case AuditWarning::Kind::Utf16WithoutMark:
        return "utf16-without-mark";
    case AuditWarning::Kind::ForeignSeparator:
        return "field-separator";
    case AuditWarning::Kind::FirstMeasureColumn:
        return "first-measure-column";
    case AuditWarning::Kind::SpecieslessLines:
        return "lines-without-species";
    case AuditWarning::Kind::NumericSpecies:
        return "numeric-species";
    case AuditWarning::Kind::DecimalSeparator:
        return "decimal-separator";
    case AuditWarning::Kind::Encoding:
        return "encoding";
    case AuditWarning::Kind::LocaleDecimalSeparator:
        return "locale-decimal-separator";
    case AuditWarning::Kind::MalformedUtf8:
        return "malformed-utf8";
    case AuditWarning::Kind::OpenQuote:
        return "open-quote";
    case AuditWarning::Kind::ThousandsSeparator:
        return "thousands-separator";
    case AuditWarning::Kind::LostCharacters:
        return "lost-characters";
    case AuditWarning::Kind::InfiniteDeviation:
        return "infinite-standard-deviation";
    case AuditWarning::Kind::EmptyColumn:
        break;
    }
    return "empty-column";
}

Json columnJson(const ColumnAudit& column) {
    const OtherCells& others = column.others;
    // The braces make an object because every element is a pair that starts with a string; one
    // element of another shape would turn the whole list into an array. The "dates" key is added
    // only for a count above 0, so a reader must take its absence as zero.
    Json json{{"name", jsonText(column.name)},
              {"numbers", column.numbers},
              {"empty", column.empty},
              {"other", others.count},
              {"otherExamples", jsonTexts(others.examples)},
              {"firstOtherLine", jsonLine(others.firstLine)},
              {"decimalLike", others.decimalLike},
              {"firstDecimalLikeLine", jsonLine(others.firstDecimalLikeLine)},
              {"grouped", others.grouped},
              {"firstGroupedLine", jsonLine(others.firstGroupedLine)},
              {"groupedExamples", jsonTexts(others.groupedExamples)}};
    // Only a workbook has dates and times apart from its text.
    if (column.dates > 0)
        json["dates"] = column.dates;
    return json;
}

} // namespace

std::string reportJson(const RunAudit& audit, const std::vector<AuditWarning>& warnings,
                       const OutlierReport* outliers) {
    Json report;
    report["lines"] = audit.lines;
    report["species"] = audit.species;
    // codePage is a number only for a table with no byte order mark that is not a workbook; in the
    // other cases it is null, since the code page option applies to files without a mark.
    report["encoding"] = {{"byteOrderMark", markName(audit.mark)},
                          {"codePage", audit.mark == ByteOrderMark::None && !audit.workbook
                                           ? Json(static_cast<std::uint64_t>(audit.codePage))
                                           : Json(nullptr)},
                          {"utf8InCodePage", audit.utf8InCodePage},
                          {"malformedUtf8", audit.malformedUtf8.sequences},
                          {"firstMalformedUtf8Line", jsonLine(audit.malformedUtf8.firstLine)},
                          {"mergedSpecies", jsonTexts(audit.mergedSpecies)},
                          {"mergedSpeciesCount", audit.mergedSpeciesCount}};
    report["decimalSeparator"] = utf8Character(audit.decimalSeparator);
    report["otherDecimalSeparator"] = utf8Character(audit.otherDecimalSeparator);
    // Created as an array before the loop, so that a run without columns gives [] and not a
    // missing key. The lists of examples, warnings and outliers below follow the same rule.
    report["columns"] = Json::array();
    for (const ColumnAudit& column : audit.columns)
        report["columns"].push_back(columnJson(column));
    const OpenQuotes& quotes = audit.openQuotes;
    // jsonLine also serves for the column number, where 0 means none and becomes null. The cell is
    // null when no line has an open quote, which keeps that case apart from a cell whose text is
    // empty.
    report["openQuotes"] = {
        {"lines", quotes.lines},
        {"firstLine", jsonLine(quotes.firstLine)},
        {"column", jsonLine(quotes.column)},
        {"cell", quotes.lines > 0 ? Json(jsonText(quotes.cell)) : Json(nullptr)}};
    const LostCharacters& lost = audit.lostCharacters;
    Json examples = Json::array();
    for (const LostCharacters::Name& name : lost.examples)
        examples.push_back({{"name", jsonText(name.name)}, {"written", jsonText(name.written)}});
    report["lostCharacters"] = {{"names", lost.names},
                                {"examples", std::move(examples)},
                                {"sharedSpeciesName", lost.sharedSpeciesName},
                                {"sharedColumnName", lost.sharedColumnName}};
    // Each message is the sentence commandLineWarning makes for standard error, so both outputs
    // word a warning alike; a script should rely on kind instead. A warning tied to no column has
    // null there.
    report["warnings"] = Json::array();
    for (const AuditWarning& warning : warnings)
        report["warnings"].push_back(
            {{"kind", kindName(warning.kind)},
             {"column", warning.column ? Json(*warning.column) : Json(nullptr)},
             {"message", jsonText(commandLineWarning(warning))}});
    // A null pointer leaves out all three outlier keys, while a report that lists nothing still
    // writes an empty array and its two counts. A reader can thus tell "not provided" from "none
    // listed".
    if (outliers) {
        report["outliers"] = Json::array();
        // value and fence go in as numbers, not as the prepared texts, so the decimal separator of
        // the summary does not affect them. The library writes a number that is not finite as
        // null.
        for (const ReportedOutlier& outlier : outliers->listed)
            report["outliers"].push_back({{"line", jsonLine(outlier.line)},
                                          {"column", outlier.column},
                                          {"columnName", jsonText(outlier.columnName)},
                                          {"species", jsonText(outlier.species)},
                                          {"value", outlier.value},
                                          {"fence", outlier.fence},
                                          {"far", outlier.farOut}});
        report["outliersNotListed"] = outliers->others;
        report["farOutliers"] = outliers->farCount;
    }
    // Every text is UTF-8 by now; whatever is not would show as U+FFFD rather than fail.
    return withLongEscapes(report.dump(-1, ' ', false, Json::error_handler_t::replace));
}

} // namespace calvane
