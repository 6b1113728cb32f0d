#pragma once

#include "window/run/column_list.h"
#include "window/run/summary_choices.h"
#include "window/run/summary_results.h"
#include "window/win32/check_list.h"

#include <windows.h>

#include <cstddef>
#include <vector>

namespace calvane {

// The choices of a summary in the results window, on its left: the species column among the
// header's, the measures ticked in the header's list, the statistics ticked, and « Recalculer »,
// which the window answers. Each list follows the label that names it, so that the label's
// underlined letter reaches it.
class TChoicesPanel {
  public:
    // The children's numbers, from first on, in this order.
    enum Child {
        SpeciesLabel,
        Species,
        ColumnsLabel,
        Columns,
        StatisticsLabel,
        Statistics,
        Recompute,
        SheetLabel,
        Sheet
    };
    TChoicesPanel(HWND parent, HFONT font, int first);
    TChoicesPanel(const TChoicesPanel&) = delete;
    TChoicesPanel& operator=(const TChoicesPanel&) = delete;

    HWND speciesBox() const { return m_species; }
    TCheckList& columns() { return m_columns; }
    TCheckList& statistics() { return m_statistics; }
    HWND recomputeButton() const { return m_recompute; }

    // The choices a reading was made with, on its header's columns.
    void show(const SummaryResults& results);
    // What the user has chosen since.
    SummaryChoices choices() const;
    // Fills the area, laid out for a font of fontPixels, as the form's own at its design size.
    void layOut(const RECT& area, int fontPixels);

  private:
    HWND m_speciesLabel;
    HWND m_species;
    HWND m_columnsLabel;
    TCheckList m_columns;
    HWND m_statisticsLabel;
    TCheckList m_statistics;
    HWND m_recompute;
    HWND m_sheetLabel;
    HWND m_sheet;
    bool m_hasSheets = false;
    std::vector<ListedColumn> m_listed;
};

} // namespace calvane
