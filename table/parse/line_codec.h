#pragma once

#include "table/core/field_list.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace calvane {

// Removes every leading and trailing byte up to U+0020 (space, tab, CR, LF and the other
// control characters). Bytes above it, the no-break space included, are kept. Inline: every
// field of every line goes through it.
inline std::string_view trimText(std::string_view text) {
    const auto trimmable = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && trimmable(text[begin]))
        ++begin;
    while (end > begin && trimmable(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Splits one line at the semicolons outside quotation marks. A pair of quotation marks stands
// for one literal mark; a single one switches quoting and is dropped; every field is trimmed.
// Quoting left open ends with the line; resultList is replaced.
void ParseCSVLine(std::string_view line, FieldList& resultList);

// Whether EncodeCSVLine puts the field between quotation marks: it holds a semicolon, a
// quotation mark or a space.
bool fieldNeedsQuotes(std::string_view field);

// Appends one field of a line being joined: a semicolon first unless it is the line's first
// field, and quotation marks where EncodeCSVLine puts them.
void appendEncodedField(std::string& line, std::string_view field, bool first);

// Appends text as it stands between the quotation marks of a quoted field: every quotation mark
// doubled.
void appendQuotedText(std::string& line, std::string_view text);

// Joins fields with semicolons; a field holding a semicolon, quotation mark or space is put
// between quotation marks with its own marks doubled. No line break is appended.
std::string EncodeCSVLine(const FieldList& fields);

// The same splitting without allocating per field: the fields are views into the line, or into
// the splitter's own buffer where quotation marks had to be removed. They stay valid until the
// next split. Stops after maxFields fields, since callers rarely need the whole line.
class LineSplitter {
  public:
    void split(std::string_view line, std::size_t maxFields = static_cast<std::size_t>(-1));
    const std::vector<std::string_view>& fields() const { return m_fields; }

    // Quoting that the last split, having read the line to its end, found still open there after
    // it had swallowed a semicolon: the fields after it were lost. The 0-based index of the
    // field where it opened, and that field's text in the line as the user would look for it:
    // from its start to the first semicolon swallowed, trimmed.
    struct OpenQuote {
        std::size_t field;
        std::string_view cell;
    };
    const std::optional<OpenQuote>& openQuote() const { return m_openQuote; }

  private:
    void splitQuoted(std::string_view line, std::size_t maxFields);

    std::vector<std::string_view> m_fields;
    std::optional<OpenQuote> m_openQuote;
    std::string m_unquoted;
    std::vector<std::pair<std::size_t, std::size_t>> m_bounds; // field offsets in m_unquoted
};

} // namespace calvane
