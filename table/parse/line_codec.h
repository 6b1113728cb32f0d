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

// The field separator of a line when no other is chosen.
inline constexpr char semicolon = ';';

// Splits one line at the semicolons outside quotation marks. A pair of quotation marks stands
// for one literal mark; a single one switches quoting and is dropped; every field is trimmed.
// Quoting left open ends with the line; resultList is replaced.
void ParseCSVLine(std::string_view line, FieldList& resultList);

// Whether EncodeCSVLine puts the field between quotation marks: it holds the separator, a
// quotation mark or a space.
bool fieldNeedsQuotes(std::string_view field, char separator = semicolon);

// Appends one field of a line being joined: the separator first unless it is the line's first
// field, and quotation marks where EncodeCSVLine puts them.
void appendEncodedField(std::string& line, std::string_view field, bool first,
                        char separator = semicolon);

// Appends text as it stands between the quotation marks of a quoted field: every quotation mark
// doubled.
void appendQuotedText(std::string& line, std::string_view text);

// Joins fields with the separator; a field holding it, a quotation mark or a space is put between
// quotation marks with its own marks doubled. No line break is appended.
std::string EncodeCSVLine(const FieldList& fields, char separator = semicolon);

// The same splitting without allocating per field: the fields are views into the line, or into
// the splitter's own buffer where quotation marks had to be removed. They stay valid until the
// next split. Stops after maxFields fields, since callers rarely need the whole line.
class LineSplitter {
  public:
    // separator takes the semicolon's place in the rules of ParseCSVLine.
    explicit LineSplitter(char separator = semicolon) : m_separator(separator) {}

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

    char m_separator;
    std::vector<std::string_view> m_fields;
    std::optional<OpenQuote> m_openQuote;
    std::string m_unquoted;
    std::vector<std::pair<std::size_t, std::size_t>> m_bounds; // field offsets in m_unquoted
};

} // namespace calvane
