#include "cli/run_report.h"

#include "cli/warning_advice.h"
#include "table/core/utf.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace calvane {

namespace {

// A name or cell on the terminal: control characters would move the cursor or hide what
// follows, so they show as U+FFFD.
std::string shownText(std::string_view utf8) {
    std::string shown;
    for (const char c : utf8) {
        // Where char is signed, the bytes of an accented letter are negative: without the cast,
        // the 0xC3 of "é" would be -61, fall below 0x20 and be replaced.
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F')
            shown += "\uFFFD";
        else
            shown += c;
    }
    return shown;
}

// Columns are aligned by characters, not bytes.
std::size_t width(std::string_view utf8) {
    // Bytes of the form 10xxxxxx continue a character and are not counted, so "é" (C3 A9) has
    // width 1.
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string padded(const std::string& text, std::size_t columnWidth, bool right) {
    // The min keeps the unsigned subtraction from wrapping when the text is wider than the column;
    // such text gets no blanks and is not cut.
    const std::string blanks(columnWidth - std::min(columnWidth, width(text)), ' ');
    return right ? blanks + text : text + blanks;
}

std::string encodingText(const RunAudit& audit) {
    // A byte order mark settles the encoding by itself; the code page is looked at only when there
    // is none.
    switch (audit.mark) {
    case ByteOrderMark::Utf8:
        return "UTF-8 (marque d'ordre des octets)";
    case ByteOrderMark::Utf16LittleEndian:
        return "UTF-16 petit-boutiste (marque d'ordre des octets)";
    case ByteOrderMark::Utf16BigEndian:
        return "UTF-16 gros-boutiste (marque d'ordre des octets)";
    case ByteOrderMark::None:
        break;
    }
    return audit.codePage == CodePage::Utf8
               ? "UTF-8 (page de code 65001, sans marque d'ordre des octets)"
               : "Windows-1252 (page de code 1252, sans marque d'ordre des octets)";
}

std::string examplesText(const OtherCells& others) {
    if (others.count == 0)
        return "";
    std::string text = "ligne " + std::to_string(others.firstLine) + " :";
    for (std::size_t i = 0; i < others.examples.size(); ++i)
        text += (i ? ", « " : " « ") + shownText(others.examples[i]) + " »";
    return text;
}

// Writes JSON into one string: a comma before every member and element but the first of each
// object and array.
class JsonWriter {
  public:
    // The comma due before the bracket depends on what precedes it in the parent, so separate()
    // runs before the flag is set for the first child.
    void open(char bracket) {
        separate();
        m_json += bracket;
        m_first = true;
    }
    // The closed object or array now counts as an element of its parent, so clearing the flag is
    // enough and no stack of levels is needed. Opening and closing at once gives [] or {}.
    void close(char bracket) {
        m_json += bracket;
        m_first = false;
    }
    // The name is written without escaping, so it must hold no quotation mark, backslash or
    // control character. Setting the flag again stops the value from putting a comma after the
    // colon.
    void key(std::string_view name) {
        separate();
        m_json += '"';
        m_json += name;
        m_json += "\":";
        m_first = true;
    }
    void number(std::uint64_t value) { raw(std::to_string(value)); }
    // A line number; 0 (no line) is null.
    void line(std::uint64_t value) { value ? number(value) : raw("null"); }
    void boolean(bool value) { raw(value ? "true" : "false"); }
    // The text goes in as it stands and must already be a complete JSON value, such as null or 42.
    void raw(std::string_view text) {
        separate();
        m_json += text;
        m_first = false;
    }
    // Quotation marks, backslashes and control characters escaped. A lone surrogate read from
    // UTF-16 has no place in JSON text: it becomes U+FFFD, as it does in a UTF-8 summary.
    void string(std::string_view utf8) {
        separate();
        m_json += '"';
        for (std::size_t pos = 0; pos < utf8.size();) {
            // nextCodePoint moves pos past the character it returns, so start to pos spans its
            // bytes, and an ordinary character is copied from them without being encoded again.
            const std::size_t start = pos;
            const char32_t character = nextCodePoint(utf8, pos);
            if (character == U'"' || character == U'\\') {
                m_json += '\\';
                m_json += static_cast<char>(character);
            } else if (character >= 0xD800 && character <= 0xDFFF) {
                m_json += "\uFFFD";
            } else if (character < 0x20) {
                std::array<char, 8> escape{};
                std::snprintf(escape.data(), escape.size(), "\\u%04x",
                              static_cast<unsigned>(character));
                m_json += escape.data();
            } else {
                m_json.append(utf8, start, pos - start);
            }
        }
        m_json += '"';
        m_first = false;
    }
    void strings(const std::vector<std::string>& texts) {
        open('[');
        for (const std::string& text : texts)
            string(text);
        close(']');
    }
    const std::string& text() const { return m_json; }

  private:
    void separate() {
        if (!m_first)
            m_json += ',';
    }

    std::string m_json;
    // True at the start of the text, just after an opening bracket and just after a key: the three
    // places where no comma may come next.
    bool m_first = true;
};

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
    switch (kind) {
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

} // namespace

std::string reportTable(const RunAudit& audit, const std::vector<AuditWarning>& warnings) {
    std::string report = "Lignes de données : " + std::to_string(audit.lines) + "\n" +
                         "Espèces : " + std::to_string(audit.species) + "\n" +
                         "Codage : " + encodingText(audit) + "\n" + "Séparateur décimal : « " +
                         utf8Character(audit.decimalSeparator) + " »\n";
    if (!audit.columns.empty()) {
        using Row = std::array<std::string, 5>;
        std::vector<Row> rows{{"Colonne", "Nombres", "Vides", "Autres", "Exemples"}};
        for (const ColumnAudit& column : audit.columns)
            rows.push_back({shownText(column.name), std::to_string(column.numbers),
                            std::to_string(column.empty), std::to_string(column.others.count),
                            examplesText(column.others)});
        std::array<std::size_t, 4> widths{};
        for (const Row& row : rows)
            for (std::size_t i = 0; i < widths.size(); ++i)
                widths[i] = std::max(widths[i], width(row[i]));
        report += '\n';
        for (const Row& row : rows) {
            std::string line = padded(row[0], widths[0], false);
            for (std::size_t i = 1; i < widths.size(); ++i)
                line += "  " + padded(row[i], widths[i], true);
            if (!row[4].empty())
                line += "  " + row[4];
            report += line + '\n';
        }
    }
    if (!warnings.empty())
        report += '\n';
    for (const AuditWarning& warning : warnings)
        report += shownText(commandLineWarning(warning)) + '\n';
    return report;
}

std::string reportJson(const RunAudit& audit, const std::vector<AuditWarning>& warnings) {
    JsonWriter json;
    json.open('{');
    json.key("lines");
    json.number(audit.lines);
    json.key("species");
    json.number(audit.species);
    json.key("encoding");
    json.open('{');
    json.key("byteOrderMark");
    json.string(markName(audit.mark));
    json.key("codePage");
    if (audit.mark == ByteOrderMark::None)
        json.number(static_cast<std::uint64_t>(audit.codePage));
    else
        json.raw("null");
    json.key("utf8InCodePage");
    json.boolean(audit.utf8InCodePage);
    json.key("malformedUtf8");
    json.number(audit.malformedUtf8.sequences);
    json.key("firstMalformedUtf8Line");
    json.line(audit.malformedUtf8.firstLine);
    json.key("mergedSpecies");
    json.strings(audit.mergedSpecies);
    json.key("mergedSpeciesCount");
    json.number(audit.mergedSpeciesCount);
    json.close('}');
    json.key("decimalSeparator");
    json.string(utf8Character(audit.decimalSeparator));
    json.key("otherDecimalSeparator");
    json.string(utf8Character(audit.otherDecimalSeparator));
    json.key("columns");
    json.open('[');
    for (const ColumnAudit& column : audit.columns) {
        json.open('{');
        json.key("name");
        json.string(column.name);
        json.key("numbers");
        json.number(column.numbers);
        json.key("empty");
        json.number(column.empty);
        json.key("other");
        json.number(column.others.count);
        json.key("otherExamples");
        json.strings(column.others.examples);
        json.key("firstOtherLine");
        json.line(column.others.firstLine);
        json.key("decimalLike");
        json.number(column.others.decimalLike);
        json.key("firstDecimalLikeLine");
        json.line(column.others.firstDecimalLikeLine);
        json.key("grouped");
        json.number(column.others.grouped);
        json.key("firstGroupedLine");
        json.line(column.others.firstGroupedLine);
        json.key("groupedExamples");
        json.strings(column.others.groupedExamples);
        json.close('}');
    }
    json.close(']');
    const OpenQuotes& quotes = audit.openQuotes;
    json.key("openQuotes");
    json.open('{');
    json.key("lines");
    json.number(quotes.lines);
    json.key("firstLine");
    json.line(quotes.firstLine);
    json.key("column");
    json.line(quotes.column);
    json.key("cell");
    if (quotes.lines > 0)
        json.string(quotes.cell);
    else
        json.raw("null");
    json.close('}');
    const LostCharacters& lost = audit.lostCharacters;
    json.key("lostCharacters");
    json.open('{');
    json.key("names");
    json.number(lost.names);
    json.key("examples");
    json.open('[');
    for (const LostCharacters::Name& name : lost.examples) {
        json.open('{');
        json.key("name");
        json.string(name.name);
        json.key("written");
        json.string(name.written);
        json.close('}');
    }
    json.close(']');
    json.key("sharedSpeciesName");
    json.boolean(lost.sharedSpeciesName);
    json.key("sharedColumnName");
    json.boolean(lost.sharedColumnName);
    json.close('}');
    json.key("warnings");
    json.open('[');
    for (const AuditWarning& warning : warnings) {
        json.open('{');
        json.key("kind");
        json.string(kindName(warning.kind));
        json.key("column");
        if (warning.column)
            json.number(*warning.column);
        else
            json.raw("null");
        json.key("message");
        json.string(commandLineWarning(warning));
        json.close('}');
    }
    json.close(']');
    json.close('}');
    return json.text();
}

} // namespace calvane
