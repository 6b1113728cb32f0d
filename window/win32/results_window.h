#pragma once

#include "chart/box_plot_layout.h"
#include "table/summary/outlier_report.h"
#include "window/run/background_value_lines.h"
#include "window/run/results_table.h"
#include "window/run/summary_choices.h"
#include "window/run/summary_results.h"
#include "window/win32/chart_view.h"
#include "window/win32/choices_panel.h"
#include "window/win32/virtual_list.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace calvane {

// The window that shows a table's summary before it is saved, a window of its own class owned
// by the main window and modal over it, that the user can resize. The choices stand on its left,
// with « Recalculer »; its pages (the summary's table, the box plots, the suspicious values, the
// run's warnings) share one tab control; « Enregistrer… » and « Fermer » are at the bottom.
// Escape presses « Fermer », Alt+E « Enregistrer… ». What recomputing and saving do, the run
// sets.
class TResultsWindow {
  public:
    // The children's numbers: « Fermer » is the button Escape presses; the choices come last.
    static constexpr int tabsId = 1;
    static constexpr int summaryId = 2;
    static constexpr int chartId = 3;
    static constexpr int outliersId = 4;
    static constexpr int warningsId = 5;
    static constexpr int saveId = 6;
    static constexpr int valuesHeadingId = 7;
    static constexpr int closeId = IDCANCEL;
    static constexpr int choicesId = 20;

    // caption: UTF-8; font: the owner's, whose size the layout follows. Created hidden.
    TResultsWindow(HWND owner, HFONT font);
    ~TResultsWindow();
    TResultsWindow(const TResultsWindow&) = delete;
    TResultsWindow& operator=(const TResultsWindow&) = delete;

    HWND Handle() const { return m_window; }
    TChoicesPanel& choices() { return *m_choices; }
    TChartView& chart() { return *m_chart; }
    // The page on top: 0 for the summary's table, then the box plots, the suspicious values and
    // the warnings.
    int page() const;
    void showPage(int page);

    // Shows a reading's results, which must outlive the window or the next call: its file in the
    // caption, the choices it was made with, the summary's rows under the columns' numbers and
    // names, the box plots, the suspicious values, and the run's warnings, counted in their tab's
    // title. A second reading finds the suspicious values' lines meanwhile, and the list shows
    // them once it has.
    void showResults(SummaryResults& results);
    // What « Recalculer » and « Enregistrer… » do; the window stays open meanwhile and
    // afterwards.
    std::function<void(const SummaryChoices& choices)> onRecompute;
    std::function<void()> onSave;

    // Shows the window over its owner, disabled meanwhile, and runs its messages until the user
    // closes it (« Fermer », Escape or the close box). A WM_QUIT met meanwhile closes it and is
    // posted again for the outer loop.
    void showModal();
    // Ends showModal as « Fermer » does.
    void close();
    // The window's keyboard, for its loop to call before it dispatches a message: Tab moves
    // through the controls, Escape and the underlined letters press their buttons or reach their
    // lists. True when the message was handled.
    bool handleKeyboard(MSG& message);

    // The window's messages (see objectWindowProcedure).
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

  private:
    // Pixels of the form's font at its design size, in the window's font.
    int px(int pixels) const;
    void layOut();
    void setWarnings(const std::vector<std::string>& warnings);
    void setPageTitle(int page, const std::string& title);
    // The box plots and the list of suspicious values, from the results' values.
    void showValues();
    // The box plots' page: the layout's pages one below the other, scrolled through, each laid
    // out only while it shows.
    void showBoxPlots(const chart::BoxPlotLayout& layout);
    void findValueLines();
    void valueLinesEnded();

    HWND m_owner;
    HFONT m_font;
    int m_fontPixels;
    HWND m_window = nullptr;
    std::unique_ptr<TChoicesPanel> m_choices;
    HWND m_tabs = nullptr;
    std::unique_ptr<TVirtualList> m_summary;
    std::unique_ptr<TChartView> m_chart;
    std::unique_ptr<TVirtualList> m_outliers;
    HWND m_valuesHeading = nullptr;
    HWND m_warnings = nullptr;
    HWND m_save = nullptr;
    HWND m_close = nullptr;
    bool m_open = false;
    // What the pages show.
    SummaryResults* m_results = nullptr;
    std::unique_ptr<ResultsTable> m_table;
    std::unique_ptr<chart::BoxPlotLayout> m_layout;
    OutlierReport m_report;
    std::unique_ptr<BackgroundValueLines> m_valueLines;
};

} // namespace calvane
