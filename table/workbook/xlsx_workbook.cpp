/*
 * Reads the parts of an Office Open XML workbook and turns a worksheet's XML into rows.
 * readXlsxWorkbook gathers sheet names, entries, shared strings and date styles, which
 * XlsxSheetHandler then needs to give each cell its text. The handler collects a cell between its
 * start and end tags, adds it to the current row, and passes the row to its sink when the row
 * closes. XlsxSheetRows is such a sink: it fills the gaps between row numbers and writes to
 * SheetLines.
 */
#include "table/workbook/xlsx_workbook.h"

#include "table/workbook/cell_text.h"
#include "table/workbook/sheet_lines.h"
#include "table/workbook/xml_reader.h"
#include "table/workbook/zip_archive.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace calvane {

namespace {

// The text must be digits from end to end: "12" gives 12, while an absent or empty text, "12a",
// "-1" or a number too big for 64 bits gives none.
std::optional<std::uint64_t> unsignedNumber(const char* text) {
    if (!text)
        return std::nullopt;
    std::uint64_t value = 0;
    const std::string_view digits(text);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

std::uint64_t unsignedNumber(const char* text, std::uint64_t otherwise) {
    return unsignedNumber(text).value_or(otherwise);
}

// Collects the handler's elements into plain callbacks: the small parts of the workbook.
template <typename Start, typename End = void (*)(std::string_view),
          typename Text = void (*)(std::string_view)>
class PartHandler final : public XmlHandler {
  public:
    // With one callback given, End and Text fall back to plain function pointers, to which the
    // empty lambdas convert; this lets the template arguments be deduced from the callbacks alone.
    explicit PartHandler(
        Start onStart, End onEnd = [](std::string_view) {}, Text onText = [](std::string_view) {})
        : m_start(onStart), m_end(onEnd), m_text(onText) {}
    void start(std::string_view name, const char** attributes) override {
        m_start(name, attributes);
    }
    void end(std::string_view name) override { m_end(name); }
    void text(std::string_view characters) override { m_text(characters); }

  private:
    Start m_start;
    End m_end;
    Text m_text;
};

template <typename Handler>
void readPart(const ZipArchive& archive, const std::string& entry, Handler& handler,
              const std::string& path) {
    // The part is read before this returns, so callbacks may hold references to the caller's local
    // variables.
    XmlReader(archive.open(entry), entry, handler, path).readAll();
}

// The entry a relationship's target names, from the folder of the part that has it.
std::string targetEntry(const std::string& target) {
    // A leading slash counts from the archive's root, and entries are named without it:
    // "/xl/styles.xml" gives "xl/styles.xml", as does "styles.xml" by way of the folder.
    if (target.starts_with("/"))
        return target.substr(1);
    return "xl/" + target;
}

// Whether a number format shows a date or a time: the built-in ones that do, and codes with a
// day, month, year, hour or second outside quoted text and brackets' colours.
bool isDateFormatCode(std::string_view code) {
    bool quoted = false;
    bool bracket = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"')
            quoted = !quoted;
        // The closing quote has just set quoted to false, so it needs the second test to be passed
        // over as well.
        if (quoted || c == '"')
            continue;
        // Brackets are skipped whole, or the d of [Red] would make 0.00 a date. A backslash,
        // underscore or star takes the next character with it, so the d in 0\d does not count
        // either.
        if (c == '[' || c == ']')
            bracket = c == '[';
        else if (bracket)
            continue;
        else if (c == '\\' || c == '_' || c == '*')
            ++i;
        else if (std::string_view("dDmMyYhHsS").find(c) != std::string_view::npos)
            return true;
    }
    return false;
}

// Both ends of each range belong to it: 22 is a date or time, 23 is not. A styles part may use
// these ids without giving a code, so the id alone has to tell.
bool isBuiltInDateFormat(std::uint64_t id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

} // namespace

// Reads the letters as digits from 1 to 26: in "AB12", A gives 1, B gives 1 * 26 + 2 = 28, and the
// digit 1 ends the loop. "XFD" comes to 16384, the last column allowed. Small letters are not
// taken, so "a1" gives 0.
std::uint64_t referenceColumn(std::string_view reference) {
    std::uint64_t column = 0;
    for (const char c : reference) {
        if (c < 'A' || c > 'Z')
            break;
        column = column * 26 + static_cast<std::uint64_t>(c - 'A' + 1);
        // Past the last column, and past it whatever letters follow.
        if (column > SheetLines::mostColumns)
            return SheetLines::mostColumns + 1;
    }
    return column;
}

XlsxWorkbook readXlsxWorkbook(const ZipArchive& archive, const std::string& path) {
    XlsxWorkbook workbook;
    std::vector<std::string> sheetRelations;
    auto sheets = PartHandler([&](std::string_view name, const char** attributes) {
        if (name == "sheet") {
            const char* sheetName = xmlAttribute(attributes, "name");
            const char* relation = xmlAttribute(attributes, "id");
            // Both lists grow together, with an empty string for an absent attribute, so that one
            // index stands for the same sheet in each.
            workbook.sheetNames.emplace_back(sheetName ? sheetName : "");
            sheetRelations.emplace_back(relation ? relation : "");
        } else if (name == "workbookPr") {
            const char* date1904 = xmlAttribute(attributes, "date1904");
            workbook.date1904 = date1904 && (std::string_view(date1904) == "1" ||
                                             std::string_view(date1904) == "true");
        }
    });
    readPart(archive, xlsxWorkbookEntry, sheets, path);

    std::map<std::string, std::string> targets;
    // These usual places serve when the relationships are absent or do not name the part.
    std::string sharedStringsEntry = "xl/sharedStrings.xml";
    std::string stylesEntry = "xl/styles.xml";
    const std::string relationsEntry = "xl/_rels/workbook.xml.rels";
    if (archive.has(relationsEntry)) {
        auto relations = PartHandler([&](std::string_view name, const char** attributes) {
            const char* id = xmlAttribute(attributes, "Id");
            const char* target = xmlAttribute(attributes, "Target");
            const char* type = xmlAttribute(attributes, "Type");
            if (name != "Relationship" || !id || !target || !type)
                return;
            const std::string_view kind(type);
            // The type is a URI of which only the ending is compared, so its beginning may vary.
            if (kind.ends_with("/sharedStrings"))
                sharedStringsEntry = targetEntry(target);
            else if (kind.ends_with("/styles"))
                stylesEntry = targetEntry(target);
            targets[id] = targetEntry(target);
        });
        readPart(archive, relationsEntry, relations, path);
    }
    // Adds one entry per sheet, in the order of the names. A relation without a target falls back
    // on the sheet's position: the second sheet gets xl/worksheets/sheet2.xml.
    for (std::size_t i = 0; i < sheetRelations.size(); ++i) {
        const auto target = targets.find(sheetRelations[i]);
        workbook.sheetEntries.push_back(
            target != targets.end() ? target->second
                                    : "xl/worksheets/sheet" + std::to_string(i + 1) + ".xml");
    }

    // The part is optional; without it the list stays empty.
    if (archive.has(sharedStringsEntry)) {
        std::string item;
        int phoneticDepth = 0;
        bool inText = false;
        auto strings = PartHandler(
            [&](std::string_view name, const char**) {
                // Text inside rPh is a reading aid and not part of the string, so a t counts only
                // at depth 0. The item is cleared per si and not per t, which joins rich text:
                // runs "Jan" and "vier" make "Janvier".
                if (name == "rPh")
                    ++phoneticDepth;
                else if (name == "t")
                    inText = phoneticDepth == 0;
                else if (name == "si")
                    item.clear();
            },
            [&](std::string_view name) {
                // Each si adds a string, even an empty one, because cells refer to strings by
                // position and a skipped one would shift all that follow.
                if (name == "rPh")
                    --phoneticDepth;
                else if (name == "t")
                    inText = false;
                else if (name == "si")
                    workbook.sharedStrings.push_back(oneLineText(item));
            },
            [&](std::string_view characters) {
                if (inText)
                    item += characters;
            });
        readPart(archive, sharedStringsEntry, strings, path);
    }

    if (archive.has(stylesEntry)) {
        std::map<std::uint64_t, bool> customDates;
        // Other lists in the styles hold xf elements too, but a cell's style number counts only
        // those within cellXfs.
        bool inCellStyles = false;
        auto styles = PartHandler(
            [&](std::string_view name, const char** attributes) {
                if (name == "numFmt") {
                    const char* code = xmlAttribute(attributes, "formatCode");
                    customDates[unsignedNumber(xmlAttribute(attributes, "numFmtId"), 0)] =
                        code && isDateFormatCode(code);
                } else if (name == "cellXfs") {
                    inCellStyles = true;
                } else if (name == "xf" && inCellStyles) {
                    const std::uint64_t id =
                        unsignedNumber(xmlAttribute(attributes, "numFmtId"), 0);
                    // A format declared in the workbook wins over the built-in meaning of its id.
                    // The lookup sees only the numFmt elements already read, so they have to come
                    // before cellXfs. With 164 declared as dd/mm/yyyy, an xf with 164 gives true;
                    // an undeclared 14 gives true by its range, and 0 gives false.
                    const auto custom = customDates.find(id);
                    workbook.dateStyles.push_back(
                        custom != customDates.end() ? custom->second : isBuiltInDateFormat(id));
                }
            },
            [&](std::string_view name) {
                if (name == "cellXfs")
                    inCellStyles = false;
            });
        readPart(archive, stylesEntry, styles, path);
    }
    return workbook;
}

// m_row is the number of the last row given, 0 before the first. After row 2, a row numbered 5
// first adds 5 - 2 - 1 = 2 empty rows; one without a number becomes row 3 and adds none.
void XlsxSheetRows::row(std::optional<std::uint64_t> number, const SheetRow& row) {
    const std::uint64_t at = number.value_or(m_row + 1);
    if (at > m_row + 1)
        m_lines.emptyRows(at - m_row - 1);
    m_row = at;
    m_lines.addRow(row);
}

void XlsxSheetHandler::start(std::string_view name, const char** attributes) {
    if (m_done)
        return;
    if (name == "c") {
        const char* reference = xmlAttribute(attributes, "r");
        const std::uint64_t column = reference ? referenceColumn(reference) : 0;
        // A cell without a usable reference stands right after the one before it; m_column is 0 at
        // the start of a row, so the first such cell falls in column 1.
        m_column = column ? column : m_column + 1;
        const char* type = xmlAttribute(attributes, "t");
        m_type = type ? type : "n";
        m_style = unsignedNumber(xmlAttribute(attributes, "s"), 0);
        m_value.clear();
        // A cell may carry only a style. It then keeps this false and is not added to the row,
        // whereas an empty v or t element still makes a cell.
        m_hasValue = false;
    } else if (name == "v") {
        m_inValue = true;
        m_hasValue = true;
    } else if (name == "rPh") {
        ++m_phoneticDepth;
    } else if (name == "t" && m_phoneticDepth == 0) {
        m_inInlineText = true;
        m_hasValue = true;
    } else if (name == "row") {
        // The number stays empty when absent or unreadable, and the sink decides where the row
        // goes.
        m_rowNumber = unsignedNumber(xmlAttribute(attributes, "r"));
        m_row.clear();
        m_column = 0;
    }
}

void XlsxSheetHandler::end(std::string_view name) {
    if (m_done)
        return;
    if (name == "v") {
        m_inValue = false;
    } else if (name == "t") {
        m_inInlineText = false;
    } else if (name == "rPh") {
        --m_phoneticDepth;
    } else if (name == "c") {
        // The text is worked out only here, when type, style and the whole value are known.
        if (m_hasValue) {
            const auto [text, dateOrTime] = cellText();
            m_row.cell(m_column, text, dateOrTime);
        }
    } else if (name == "row") {
        m_rows.row(m_rowNumber, m_row);
    } else if (name == "sheetData") {
        // From here on finished() is true and later elements are ignored, since the rows all lie
        // within sheetData.
        m_done = true;
    }
}

// Appends, because a value can arrive in several pieces and an inline string can have several t
// elements.
void XlsxSheetHandler::text(std::string_view characters) {
    if (m_inValue || m_inInlineText)
        m_value += characters;
}

std::pair<std::string, bool> XlsxSheetHandler::cellText() const {
    if (m_type == "s") {
        // An index that does not read becomes the count of strings, which fails the range test
        // like any index too high: with 3 strings, "3" and "x" both give an empty text.
        const std::uint64_t index =
            unsignedNumber(m_value.c_str(), m_workbook.sharedStrings.size());
        return {index < m_workbook.sharedStrings.size() ? m_workbook.sharedStrings[index]
                                                        : std::string(),
                false};
    }
    if (m_type == "b")
        return {booleanCellText(m_value == "1"), false};
    if (m_type == "n") {
        // Each attempt falls through to the next: a date style whose value gives no date is tried
        // as a number, and what is no number either ends as plain text. A style number beyond the
        // list counts as no date.
        if (m_style < m_workbook.dateStyles.size() && m_workbook.dateStyles[m_style])
            if (std::optional<std::string> date = serialDateText(m_value, m_workbook.date1904))
                return {*date, true};
        if (std::optional<std::string> number = numberCellText(m_value, m_decimalSeparator))
            return {*number, false};
    }
    // Formula strings, inline strings, errors and ISO dates (type d): text as it stands.
    return {oneLineText(m_value), m_type == "d"};
}

} // namespace calvane
