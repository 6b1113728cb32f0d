/*
 * Fills a column of controls from a summary's results and reads them back as new choices. show
 * lists the header's columns in the species box and in the columns list in one order, and keeps
 * that order in m_listed; choices turns selected and ticked row numbers back into column numbers
 * through it. Statistics need no such copy, since both methods call allStatistics. show also
 * settles whether the sheet box is visible, which choices and layOut go by, so layOut has to run
 * again after a show that changes it.
 */
#include "window/win32/choices_panel.h"

#include "table/core/wide_text.h"
#include "table/run_audit.h"
#include "table/statistics/statistic.h"
#include "table/summary/row_label.h"
#include "window/run/form_design.h"
#include "window/win32/window_creation.h"

#include <commctrl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <ranges>
#include <string>
#include <utility>

namespace calvane {

namespace {

// The & letters, F, p, m, S and R, all differ, so that each reaches one control.
constexpr const char* sheetText = "&Feuille du classeur :";
constexpr const char* speciesText = "Colonne de l'es&pèce :";
constexpr const char* columnsText = "Colonnes de l'en-tête (cochées : &mesures) :";
constexpr const char* columnTitles[] = {"Colonne", "Rôle"};
constexpr const char* statisticsText = "&Statistiques :";
constexpr const char* recomputeText = "&Recalculer";

HWND label(HWND parent, const char* text, int id) {
    return createChild(parent, WC_STATICW, wideText(text).c_str(), id, SS_LEFT);
}

} // namespace

// Members are built in the order they are declared, and that creation order is the tab order, so
// each label must stay just before its control. The sheet pair, created last, is raised
// afterwards, box first and label second, which leaves the label ahead of its box.
TChoicesPanel::TChoicesPanel(HWND parent, HFONT font, int first)
    : m_speciesLabel(label(parent, speciesText, first + SpeciesLabel)),
      m_species(createChild(parent, WC_COMBOBOXW, L"", first + Species,
                            WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST)),
      m_columnsLabel(label(parent, columnsText, first + ColumnsLabel)),
      m_columns(parent, first + Columns, true),
      m_statisticsLabel(label(parent, statisticsText, first + StatisticsLabel)),
      m_statistics(parent, first + Statistics, false),
      m_recompute(createChild(parent, WC_BUTTONW, wideText(recomputeText).c_str(),
                              first + Recompute, WS_TABSTOP | BS_PUSHBUTTON)),
      m_sheetLabel(label(parent, sheetText, first + SheetLabel)),
      m_sheet(createChild(parent, WC_COMBOBOXW, L"", first + Sheet,
                          WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST)) {
    // The sheets come first in the tab order, as they do on the screen.
    ::SetWindowPos(m_sheet, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SetWindowPos(m_sheetLabel, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The controls keep the font's handle, not a copy, so the font must last as long as they use
    // it.
    for (HWND child :
         {m_speciesLabel, m_species, m_columnsLabel, m_columns.Handle(), m_statisticsLabel,
          m_statistics.Handle(), m_recompute, m_sheetLabel, m_sheet})
        ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    m_columns.setColumns({wideText(columnTitles[0]), wideText(columnTitles[1])}, {150, 60});
    m_statistics.setColumns({L""}, {200});
}

void TChoicesPanel::show(const SummaryResults& results) {
    ::SendMessageW(m_sheet, CB_RESETCONTENT, 0, 0);
    for (const std::string& name : results.audit.sheetNames)
        ::SendMessageW(m_sheet, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wideText(name).c_str()));
    ::SendMessageW(m_sheet, CB_SETCURSEL, listedSheetIndex(results.choices.sheet), 0);
    m_hasSheets = !results.audit.sheetNames.empty();
    for (HWND sheetChild : {m_sheetLabel, m_sheet})
        ::ShowWindow(sheetChild, m_hasSheets ? SW_SHOW : SW_HIDE);
    m_listed = listedColumns(results.audit);
    ::SendMessageW(m_species, CB_RESETCONTENT, 0, 0);
    std::vector<std::vector<std::wstring>> rows;
    std::vector<bool> measures;
    for (const ListedColumn& column : m_listed) {
        const std::wstring name = wideText(columnLabel(column));
        ::SendMessageW(m_species, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        // rows has not yet received this column, so its size is the column's index in the box: 2
        // for the third column. With no species column, nothing is selected.
        if (column.use == ColumnUse::Species)
            ::SendMessageW(m_species, CB_SETCURSEL, rows.size(), 0);
        rows.push_back({name, wideText(columnUseText(column.use))});
        measures.push_back(column.use == ColumnUse::Measure);
    }
    m_columns.setRows(rows, measures);

    rows.clear();
    std::vector<bool> shown;
    // Every statistic gets a row, in the order choices relies on; only those among the results'
    // choices are ticked.
    for (const Statistic statistic : allStatistics()) {
        rows.push_back({wideText(statisticName(statistic))});
        shown.push_back(std::ranges::find(results.choices.statistics, statistic) !=
                        results.choices.statistics.end());
    }
    m_statistics.setRows(rows, shown);
}

SummaryChoices TChoicesPanel::choices() const {
    // CB_GETCURSEL gives -1 when nothing is selected, hence the test for species >= 0 below.
    const auto species = ::SendMessageW(m_species, CB_GETCURSEL, 0, 0);
    std::vector<std::int64_t> measures;
    const std::vector<bool> ticked = m_columns.ticked();
    for (std::size_t row = 0; row < ticked.size() && row < m_listed.size(); ++row)
        if (ticked[row])
            measures.push_back(m_listed[row].number);
    std::vector<Statistic> statistics;
    const std::vector<bool> shown = m_statistics.ticked();
    const std::vector<Statistic> every = allStatistics();
    for (std::size_t row = 0; row < shown.size() && row < every.size(); ++row)
        if (shown[row])
            statistics.push_back(every[row]);
    // No species chosen is none of the header's columns, which the reading refuses.
    const std::int64_t speciesColumn =
        species >= 0 && static_cast<std::size_t>(species) < m_listed.size()
            ? m_listed[static_cast<std::size_t>(species)].number
            : 0;
    SummaryChoices choices =
        windowChoices(speciesColumn, measures, std::move(statistics), m_listed.size());
    // Without sheets the choice stays as windowChoices made it; with them, no selection (-1)
    // counts as entry 0.
    if (m_hasSheets)
        choices.sheet = listedSheet(static_cast<std::size_t>(
            std::max<LRESULT>(0, ::SendMessageW(m_sheet, CB_GETCURSEL, 0, 0))));
    return choices;
}

void TChoicesPanel::layOut(const RECT& area, int fontPixels) {
    // Sizes are written for the design font height and follow the font: at twice that height, 13
    // becomes 26.
    const auto px = [fontPixels](int pixels) {
        return ::MulDiv(pixels, fontPixels, formDesign::fontHeight);
    };
    const int labelHeight = px(13);
    const int boxHeight = px(21);
    const int buttonHeight = px(23);
    const int gap = px(4);
    const int width = area.right - area.left;
    int top = area.top;
    const auto put = [&](HWND control, int height) {
        ::MoveWindow(control, area.left, top, width, height, TRUE);
        top += height + gap;
    };
    if (m_hasSheets) {
        put(m_sheetLabel, labelHeight);
        ::MoveWindow(m_sheet, area.left, top, width, boxHeight * 12, TRUE);
        // Only the closed box's height is counted, so the open list, given twelve times that,
        // drops over the controls below.
        top += boxHeight + gap;
    }
    put(m_speciesLabel, labelHeight);
    // A drop-down list's height is that of its list once open.
    ::MoveWindow(m_species, area.left, top, width, boxHeight * 12, TRUE);
    top += boxHeight + gap;
    put(m_columnsLabel, labelHeight);
    // The rest goes to the lists, three quarters to the columns.
    const int lists =
        std::max(0, static_cast<int>(area.bottom) - top - 2 * labelHeight - buttonHeight - 4 * gap);
    put(m_columns.Handle(), lists * 3 / 4);
    put(m_statisticsLabel, labelHeight);
    // What the integer division leaves goes to the statistics: 401 pixels split into 300 and 101.
    put(m_statistics.Handle(), lists - lists * 3 / 4);
    ::MoveWindow(m_recompute, area.left, top, std::min(width, boxHeight * 5), buttonHeight, TRUE);
}

} // namespace calvane
