/*
 * Splits a line into trimmed fields and joins fields back into a line. A line without quotation
 * marks yields views into the caller's text; one with a mark is first copied, quoting removed,
 * into the splitter's buffer, and the views point there. Trimming comes after unquoting, so spaces
 * at a field's ends do not survive joining and splitting again.
 */
#include "table/parse/line_codec.h"

#include <algorithm>
#include <cstring>

namespace calvane {

namespace {

constexpr char quotationMark = '"';

} // namespace

void LineSplitter::split(std::string_view line, std::size_t maxFields) {
    m_fields.clear();
    m_openQuote.reset();
    if (std::memchr(line.data(), quotationMark, line.size()) != nullptr) {
        splitQuoted(line, maxFields);
        return;
    }
    // Without quotation marks every semicolon ends a field; what follows the last one is a
    // field when it is not empty, or when the line ends with the semicolon itself.
    std::size_t start = 0;
    while (m_fields.size() < maxFields) {
        const void* found = std::memchr(line.data() + start, m_separator, line.size() - start);
        if (found == nullptr) {
            // Emptiness is tested before trimming: an empty line has no fields, a line of one
            // space has one empty field.
            if (start < line.size())
                m_fields.push_back(trimText(line.substr(start)));
            return;
        }
        const auto end = static_cast<std::size_t>(static_cast<const char*>(found) - line.data());
        m_fields.push_back(trimText(line.substr(start, end - start)));
        start = end + 1;
        if (start == line.size()) {
            // The field just added may have reached the limit: "a;" with maxFields 1 gives only
            // "a".
            if (m_fields.size() < maxFields)
                m_fields.emplace_back();
            return;
        }
    }
}

void LineSplitter::splitQuoted(std::string_view line, std::size_t maxFields) {
    // Unquoted text never grows, so reserving the line's length keeps the views stable.
    m_unquoted.clear();
    m_unquoted.reserve(line.size());
    auto& bounds = m_bounds;
    bounds.clear();
    std::size_t fieldStart = 0;
    bool inQuotes = false;
    // Where the field under way, and the quoting under way, started in the line.
    std::size_t lineFieldStart = 0;
    std::size_t openedAt = 0;
    std::size_t i = 0;
    for (; i < line.size() && bounds.size() < maxFields; ++i) {
        const char c = line[i];
        if (c == quotationMark) {
            // Pairs are taken before quoting is considered, outside quotation marks too: a;"";b
            // gives the fields a, " and b.
            if (i + 1 < line.size() && line[i + 1] == quotationMark) {
                m_unquoted += quotationMark;
                ++i;
            } else {
                inQuotes = !inQuotes;
                // Set on closing as well, but read only while quoting is open, when the last
                // switch was the opening one.
                openedAt = i;
            }
        } else if (c == m_separator && !inQuotes) {
            bounds.emplace_back(fieldStart, m_unquoted.size());
            fieldStart = m_unquoted.size();
            lineFieldStart = i + 1;
        } else {
            m_unquoted += c;
        }
    }
    // For a;"b;c the quoting opens in field 1 and the cell is "b with its mark, a view into the
    // caller's line rather than the buffer. Without a separator after the opening mark nothing was
    // swallowed, and m_openQuote stays empty.
    if (inQuotes && i >= line.size()) {
        const std::size_t swallowed = line.find(m_separator, openedAt);
        if (swallowed != std::string_view::npos)
            m_openQuote = OpenQuote{
                bounds.size(), trimText(line.substr(lineFieldStart, swallowed - lineFieldStart))};
    }
    if (bounds.size() < maxFields &&
        (m_unquoted.size() > fieldStart || (!line.empty() && line.back() == m_separator)))
        bounds.emplace_back(fieldStart, m_unquoted.size());
    // Views are made only now that m_unquoted has its final content; until here the fields are
    // kept as offsets.
    for (const auto& [begin, end] : bounds)
        m_fields.push_back(trimText(std::string_view(m_unquoted).substr(begin, end - begin)));
}

void ParseCSVLine(std::string_view line, FieldList& resultList) {
    LineSplitter splitter;
    splitter.split(line);
    resultList.assign(splitter.fields().begin(), splitter.fields().end());
}

bool fieldNeedsQuotes(std::string_view field, char separator) {
    bool needsQuotes = false;
    for (const char c : field)
        needsQuotes |= c == separator || c == ' ' || c == quotationMark;
    return needsQuotes;
}

void appendEncodedField(std::string& line, std::string_view field, bool first, char separator) {
    if (!first)
        line += separator;
    // An empty field must go out bare: between quotation marks it would be a pair, which splitting
    // reads as one literal mark.
    if (!fieldNeedsQuotes(field, separator)) {
        line += field;
        return;
    }
    line += quotationMark;
    appendQuotedText(line, field);
    line += quotationMark;
}

void appendQuotedText(std::string& line, std::string_view text) {
    for (std::size_t start = 0;;) {
        const std::size_t mark = text.find(quotationMark, start);
        // With no mark left, mark is npos and the count far exceeds the text; substr cuts it to
        // the rest.
        line += text.substr(start, mark - start);
        if (mark == std::string_view::npos)
            break;
        line += "\"\"";
        start = mark + 1;
    }
}

std::string EncodeCSVLine(const FieldList& fields, char separator) {
    std::string result;
    // An empty list and a list of one empty field both give an empty line.
    for (std::size_t i = 0; i < fields.size(); ++i)
        appendEncodedField(result, fields[i], i == 0, separator);
    return result;
}

} // namespace calvane
