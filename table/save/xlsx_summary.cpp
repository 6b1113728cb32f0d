#include "table/save/xlsx_summary.h"

#include "table/core/table_error.h"
#include "table/save/classic_numbers.h"
#include "table/save/summary_cells.h"
#include "table/save/workbook_limits.h"

#include <xlsxwriter.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace calvane {

namespace {

// The number format that shows a value as the summary file's text: "0.000", "0.0E+0".
std::string formatCode(ShownNumber shown) {
    std::string code = "0";
    if (shown.decimals > 0) {
        code += '.';
        code.append(static_cast<std::size_t>(shown.decimals), '0');
    }
    if (shown.scientific)
        code += "E+0";
    return code;
}

// The workbook's formats, each made the first time a cell needs it.
class Formats {
  public:
    explicit Formats(lxw_workbook* workbook) : m_workbook(workbook) {}

    lxw_format* header() {
        if (m_header == nullptr) {
            m_header = workbook_add_format(m_workbook);
            format_set_bold(m_header);
        }
        return m_header;
    }
    lxw_format* number(ShownNumber shown) {
        lxw_format*& format =
            (shown.scientific ? m_scientific : m_fixed)[static_cast<std::size_t>(shown.decimals)];
        if (format == nullptr) {
            format = workbook_add_format(m_workbook);
            format_set_num_format(format, formatCode(shown).c_str());
        }
        return format;
    }

  private:
    lxw_workbook* m_workbook;
    lxw_format* m_header = nullptr;
    std::array<lxw_format*, mostDecimals + 1> m_fixed{};
    std::array<lxw_format*, mostDecimals + 1> m_scientific{};
};

void writeWorkbook(TableSummary& summary, const std::string& file, const std::string& scratchFolder,
                   const std::string& shownPath) {
    std::string folder = scratchFolder;
    // Rows go to the scratch folder as they are written, not into memory, and a large summary
    // takes the 64-bit extensions of ZIP.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = folder.data();
    options.use_zip64 = LXW_TRUE;
    errno = 0;
    lxw_workbook* const workbook = workbook_new_opt(file.c_str(), &options);
    if (workbook == nullptr)
        throw TableError(writeErrorMessage(shownPath, errno != 0 ? errno : ENOMEM));
    std::unique_ptr<lxw_workbook, void (*)(lxw_workbook*)> closed(
        workbook, [](lxw_workbook* open) { workbook_close(open); });
    lxw_worksheet* const sheet = workbook_add_worksheet(workbook, summarySheetName);
    worksheet_set_column(sheet, 0, static_cast<lxw_col_t>(summary.nameFieldCount() - 1),
                         firstColumnWidth, nullptr);
    worksheet_freeze_panes(sheet, 1, 0);
    Formats formats(workbook);
    lxw_error failure = LXW_NO_ERROR;
    writeSummaryCells(summary, [&](std::uint64_t row, std::span<const SummaryCell> cells) {
        const auto sheetRow = static_cast<lxw_row_t>(row);
        for (std::size_t column = 0; column < cells.size() && failure == LXW_NO_ERROR; ++column) {
            const SummaryCell& cell = cells[column];
            const auto sheetColumn = static_cast<lxw_col_t>(column);
            if (cell.kind == SummaryCell::Kind::Text)
                failure = worksheet_write_string(sheet, sheetRow, sheetColumn,
                                                 std::string(cell.text).c_str(),
                                                 row == 0 ? formats.header() : nullptr);
            else if (cell.kind == SummaryCell::Kind::Number)
                failure = worksheet_write_number(sheet, sheetRow, sheetColumn, cell.number,
                                                 formats.number(cell.shown));
        }
        return failure == LXW_NO_ERROR;
    });
    if (failure == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
        throw TableError(tooLargeForSheetMessage(shownPath));
    if (failure != LXW_NO_ERROR)
        throw TableError(writeErrorMessage(shownPath, EIO));
    errno = 0;
    if (workbook_close(closed.release()) != LXW_NO_ERROR)
        throw TableError(writeErrorMessage(shownPath, errno != 0 ? errno : EIO));
}

} // namespace

void writeXlsxSummary(TableSummary& summary, const std::string& file,
                      const std::string& scratchFolder, const std::string& shownPath) {
    // libxlsxwriter writes its numbers with printf, under the locale the program set.
    withClassicNumbers([&] { writeWorkbook(summary, file, scratchFolder, shownPath); });
}

} // namespace calvane
