#pragma once

#include "window/run/column_list.h"
#include "window/run/results_table.h"
#include "window/run/summary_results.h"
#include "window/win32/chart_view.h"
#include "window/win32/virtual_list.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace calvane {

// The window that shows a table's summary before it is saved, a window of its own class owned
// by the main window and modal over it, that the user can resize. Its pages (the summary, the
// box plots, the table's columns, the suspicious values) share one tab control; the run's
// warnings stand under them, and « Enregistrer… » and « Fermer » at the bottom. Escape presses
// « Fermer », Alt+E « Enregistrer… ». What saving does, the run sets.
class TResultsWindow {
  public:
    // The children's numbers: « Fermer » is the button Escape presses.
    static constexpr int tabsId = 1;
    static constexpr int summaryId = 2;
    static constexpr int chartId = 3;
    static constexpr int columnsId = 4;
    static constexpr int outliersId = 5;
    static constexpr int warningsId = 6;
    static constexpr int saveId = 7;
    static constexpr int closeId = IDCANCEL;

    // caption: UTF-8; font: the owner's, whose size the layout follows. Created hidden.
    TResultsWindow(HWND owner, HFONT font, const std::string& caption);
    ~TResultsWindow();
    TResultsWindow(const TResultsWindow&) = delete;
    TResultsWindow& operator=(const TResultsWindow&) = delete;

    HWND Handle() const { return m_window; }
    TVirtualList& summary() { return *m_summary; }
    TVirtualList& columns() { return *m_columns; }
    TVirtualList& outliers() { return *m_outliers; }
    TChartView& chart() { return *m_chart; }
    HWND warnings() const { return m_warnings; }
    HWND saveButton() const { return m_save; }
    HWND closeButton() const { return m_close; }
    // The page on top: 0 for the summary, then the box plots, the columns and the suspicious
    // values.
    int page() const;
    void showPage(int page);

    // Shows a reading's results, which must outlive the window or the next call: the summary's
    // rows, the header's columns with the ones in use marked, and the run's warnings, one a
    // paragraph under the pages (hidden when there are none).
    void showResults(SummaryResults& results);
    // What « Enregistrer… » does; the window stays open meanwhile and afterwards.
    std::function<void()> onSave;

    // Shows the window over its owner, disabled meanwhile, and runs its messages until the user
    // closes it (« Fermer », Escape or the close box). A WM_QUIT met meanwhile closes it and is
    // posted again for the outer loop.
    void showModal();
    // Ends showModal as « Fermer » does.
    void close();
    // The window's keyboard, for its loop to call before it dispatches a message: Tab moves
    // through the controls, Escape and the underlined letters press their buttons. True when
    // the message was handled.
    bool handleKeyboard(MSG& message);

    // The window's messages (see objectWindowProcedure).
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

  private:
    // Pixels of the form's font at its design size, in the window's font.
    int px(int pixels) const;
    void layOut();
    void setWarnings(const std::vector<std::string>& warnings);

    HWND m_owner;
    HFONT m_font;
    int m_fontPixels;
    HWND m_window = nullptr;
    HWND m_tabs = nullptr;
    std::unique_ptr<TVirtualList> m_summary;
    std::unique_ptr<TChartView> m_chart;
    std::unique_ptr<TVirtualList> m_columns;
    std::unique_ptr<TVirtualList> m_outliers;
    HWND m_warnings = nullptr;
    HWND m_save = nullptr;
    HWND m_close = nullptr;
    bool m_open = false;
    // What the pages show.
    std::unique_ptr<ResultsTable> m_table;
    std::vector<ListedColumn> m_listedColumns;
};

} // namespace calvane
