/*
 * Shows a computed summary in a modal window with four tabbed pages (table, box plots, suspicious
 * values, warnings) beside a panel of choices. showResults must come first: it keeps a pointer to
 * the caller's results, fills the pages and starts a second reading in the background. showModal
 * then runs the window's own message loop until close clears m_open. When the second reading ends
 * it posts a message, and valueLinesEnded either rebuilds the plots and the value list or changes
 * their heading. The drawing and the list callbacks read m_layout, m_table and m_report whenever
 * they are called, so these members have to stay in step with what is shown.
 */
#include "window/win32/results_window.h"

#include "chart/chart_drawing.h"
#include "table/core/wide_text.h"
#include "table/run_audit.h"
#include "window/run/column_list.h"
#include "window/run/form_design.h"
#include "window/run/value_list.h"
#include "window/run/warning_advice.h"
#include "window/win32/chart_painter.h"
#include "window/win32/owner_waits.h"
#include "window/win32/window_creation.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <utility>

namespace calvane {

namespace {

constexpr wchar_t windowClassName[] = L"TResultsWindow";
constexpr DWORD windowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

// The order is shared: showPage lists the page windows in the same order, and warningsPage is the
// index of the last title. A page added or moved has to change in all three places.
constexpr std::array<const char*, 4> pageTitles{"Tableau", "Boîtes à moustaches",
                                                "Valeurs suspectes", "Avertissements"};
constexpr int warningsPage = 3;
constexpr const char* saveText = "&Enregistrer…";
constexpr const char* closeText = "Fermer";
constexpr const char* speciesTitle = "Espèce";
// As many boxes as the other window shows on a page.
constexpr std::size_t boxesPerPage = 40;
// Posted by the second reading once it has ended.
constexpr UINT valueLinesMessage = WM_APP + 1;
constexpr int valueWidth = 90;
// The layout in pixels of the form's font at its design size, as the form's own.
constexpr SIZE designClient{900, 560};
// The least client area the user can drag the window to, scaled by the font in WM_GETMINMAXINFO.
constexpr SIZE smallestClient{560, 340};
constexpr int choicesWidth = 250;
constexpr int margin = 11;
constexpr int gap = 7;
constexpr int buttonWidth = 90;
constexpr int buttonHeight = 23;
constexpr int speciesWidth = 220;
constexpr int measureWidth = 110;

// The font's height in pixels, the measure that px scales by. lfHeight may be negative, and the
// result is at least 1 so that no length or drawing scale becomes zero.
int pixelsOf(HFONT font) {
    LOGFONTW description{};
    ::GetObjectW(font, sizeof description, &description);
    return std::max(1, std::abs(static_cast<int>(description.lfHeight)));
}

} // namespace

TResultsWindow::TResultsWindow(HWND owner, HFONT font)
    : m_owner(owner), m_font(font), m_fontPixels(pixelsOf(font)) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    registerWindowClass(windowClassName, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    // The design size is that of the client area; AdjustWindowRectEx adds the caption and borders,
    // since CreateWindowExW takes the size of the whole window.
    RECT frame{0, 0, px(designClient.cx), px(designClient.cy)};
    ::AdjustWindowRectEx(&frame, windowStyle, FALSE, 0);
    m_window = ::CreateWindowExW(0, windowClassName, L"", windowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                 frame.right - frame.left, frame.bottom - frame.top, owner, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
    attachObject(m_window, this);

    // Created in tab order: the choices, the pages, then the buttons.
    m_choices = std::make_unique<TChoicesPanel>(m_window, m_font, choicesId);
    m_tabs = createChild(m_window, WC_TABCONTROLW, L"", tabsId, WS_TABSTOP | WS_CLIPSIBLINGS);
    for (std::size_t i = 0; i < pageTitles.size(); ++i) {
        const std::wstring title = wideText(pageTitles[i]);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        // The structure wants a writable pointer, but inserting a tab just reads the text, and
        // title lives until SendMessageW has returned.
        item.pszText = const_cast<wchar_t*>(title.c_str());
        ::SendMessageW(m_tabs, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
    m_summary = std::make_unique<TVirtualList>(m_window, summaryId);
    m_chart = std::make_unique<TChartView>(m_window, chartId);
    m_valuesHeading =
        createChild(m_window, WC_STATICW, L"", valuesHeadingId, SS_LEFT | SS_NOPREFIX);
    m_outliers = std::make_unique<TVirtualList>(m_window, outliersId);
    m_warnings = createChild(m_window, WC_EDITW, L"", warningsId,
                             WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                             WS_EX_CLIENTEDGE);
    m_save = createChild(m_window, WC_BUTTONW, wideText(saveText).c_str(), saveId,
                         WS_TABSTOP | BS_PUSHBUTTON);
    m_close = createChild(m_window, WC_BUTTONW, wideText(closeText).c_str(), closeId,
                          WS_TABSTOP | BS_PUSHBUTTON);
    for (HWND child : {m_tabs, m_summary->Handle(), m_valuesHeading, m_outliers->Handle(),
                       m_warnings, m_save, m_close})
        ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    showPage(0);
}

// MulDiv rounds to the nearest pixel: with a font one and a half times formDesign::fontHeight, the
// margin of 11 gives 16.5 and becomes 17.
int TResultsWindow::px(int pixels) const {
    return ::MulDiv(pixels, m_fontPixels, formDesign::fontHeight);
}

TResultsWindow::~TResultsWindow() {
    // The second reading posts to the window once it ends: it stops before the window goes.
    m_valueLines.reset();
    ::SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    ::DestroyWindow(m_window);
}

// The tab control answers -1 when no tab is selected; showPage accepts that value and hides every
// page.
int TResultsWindow::page() const {
    return static_cast<int>(::SendMessageW(m_tabs, TCM_GETCURSEL, 0, 0));
}

// Selecting a tab by message sends no TCN_SELCHANGE, so this can be called from the handler of
// that notification without calling itself again. The heading is a separate window and has to be
// shown and hidden together with the list of suspicious values.
void TResultsWindow::showPage(int page) {
    ::SendMessageW(m_tabs, TCM_SETCURSEL, static_cast<WPARAM>(page), 0);
    const std::array<HWND, pageTitles.size()> pages{m_summary->Handle(), m_chart->Handle(),
                                                    m_outliers->Handle(), m_warnings};
    for (std::size_t i = 0; i < pages.size(); ++i)
        ::ShowWindow(pages[i], static_cast<int>(i) == page ? SW_SHOW : SW_HIDE);
    ::ShowWindow(m_valuesHeading,
                 pages[static_cast<std::size_t>(std::max(page, 0))] == m_outliers->Handle()
                     ? SW_SHOW
                     : SW_HIDE);
}

void TResultsWindow::setPageTitle(int page, const std::string& title) {
    const std::wstring text = wideText(title);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(text.c_str());
    ::SendMessageW(m_tabs, TCM_SETITEMW, static_cast<WPARAM>(page),
                   reinterpret_cast<LPARAM>(&item));
}

void TResultsWindow::showResults(SummaryResults& results) {
    // The last results' second reading stops before they go.
    m_valueLines.reset();
    // Kept as a pointer, not copied: the results must outlive their use here, including the second
    // reading, which is given their values. showValues and findValueLines both read this pointer,
    // so it is set before they run.
    m_results = &results;
    ::SetWindowTextW(m_window, wideText(resultsTitle(results.inputFileName)).c_str());
    showValues();
    findValueLines();
    m_choices->show(results);
    m_table = std::make_unique<ResultsTable>(results.summary);
    const std::vector<ListedColumn> listed = listedColumns(results.audit);
    // Column numbers count from 1: number 5 takes listed[4]. A number below 1 or past the end of
    // the list gives the other text instead.
    const auto label = [&listed](std::int64_t number, const std::string& otherwise) {
        const auto index = static_cast<std::size_t>(number - 1);
        return wideText(number >= 1 && index < listed.size() ? columnLabel(listed[index])
                                                             : otherwise);
    };
    // The species and each measure under their numbers in the table read: « 5 = Taxon ».
    std::vector<std::wstring> titles{label(results.audit.speciesColumn, speciesTitle)};
    // A measure with no recorded column number is given 0, which label turns into the table's own
    // column header.
    for (std::size_t column = 0; column < m_table->columnCount(); ++column)
        titles.push_back(label(column < results.audit.measureColumnNumbers.size()
                                   ? results.audit.measureColumnNumbers[column]
                                   : 0,
                               m_table->columnHeader(column)));
    std::vector<int> widths(titles.size(), px(measureWidth));
    widths[0] = px(speciesWidth);
    // The first column on screen is the row's label, so the table's cells are shifted by one:
    // screen column 3 is cell column 2. The text is fetched from m_table at each call.
    m_summary->setContent(
        titles, widths, m_table->rowCount(), [this](std::size_t row, std::size_t column) {
            return wideText(column == 0 ? m_table->rowLabel(row) : m_table->cell(row, column - 1));
        });
    setWarnings(windowWarnings(results.audit));
}

// Fills the two pages that depend on the single values. It runs for new results and again when the
// second reading has found something, so it rebuilds everything from m_results.
void TResultsWindow::showValues() {
    const SummaryResults& results = *m_results;
    auto layout = std::make_unique<chart::BoxPlotLayout>(results.summary, *results.values,
                                                         chart::BoxPlotOptions{boxesPerPage});
    // The new drawing is installed before the old layout is released, because the drawing holds a
    // reference to its layout. Moving the unique_ptr leaves the layout at the same address, so the
    // reference stays good.
    showBoxPlots(*layout);
    m_layout = std::move(layout);

    // The list's callback reads m_report, so the report is replaced before the list is given its
    // new row count.
    m_report = outlierReport(results.summary, *results.values);
    ::SetWindowTextW(m_valuesHeading, wideText(valuesHeading(m_report)).c_str());
    std::vector<std::wstring> titles;
    for (const char* title : valueListColumns)
        titles.push_back(wideText(title));
    std::vector<int> widths(titles.size(), px(valueWidth));
    // The second and third columns are wider than the rest: 220 * 3 / 4 = 165 pixels at the design
    // size, against 90.
    widths[1] = widths[2] = px(speciesWidth) * 3 / 4;
    m_outliers->setContent(titles, widths, m_report.listed.size(),
                           [this](std::size_t row, std::size_t column) {
                               return wideText(valueTexts(m_report.listed[row])[column]);
                           });
}

// The callback captures the window handle and posts a message instead of touching the window, so
// the result is handled in valueLinesEnded by the thread that runs the message loop.
void TResultsWindow::findValueLines() {
    const HWND window = m_window;
    m_valueLines = std::make_unique<BackgroundValueLines>(
        m_results->inputFileName, resultsOptions(m_results->choices), *m_results->values,
        [window] { ::PostMessageW(window, valueLinesMessage, 0, 0); });
}

// A message may still be queued from a reading that showResults has since replaced. It then finds
// no reading, or one that has not finished, and is ignored.
void TResultsWindow::valueLinesEnded() {
    if (!m_valueLines || !m_valueLines->finished())
        return;
    std::string heading = valuesHeading(m_report);
    // The reading is released after its result has been taken. If lines were found, showValues
    // rebuilds the pages and makes its own heading; if not, the list stays and the heading passed
    // to takeValueLines is shown.
    const bool found = takeValueLines(*m_valueLines, *m_results, heading);
    m_valueLines.reset();
    if (found)
        showValues();
    else
        ::SetWindowTextW(m_valuesHeading, wideText(heading).c_str());
}

// Sets a drawing that paints just the pages in view. The layout is captured by reference and has
// to live as long as the drawing does, which showValues sees to through m_layout.
void TResultsWindow::showBoxPlots(const chart::BoxPlotLayout& layout) {
    const double scale = static_cast<double>(m_fontPixels) / formDesign::fontHeight;
    const std::size_t pages = layout.pageCount();
    const double pageHeight = pages == 0 ? 0 : layout.height() / static_cast<double>(pages);
    // Rounded up so that a fraction of a pixel is not cut off at the right or bottom edge: 900.2
    // becomes 901.
    const SIZE size{static_cast<LONG>(std::ceil(layout.width() * scale)),
                    static_cast<LONG>(std::ceil(layout.height() * scale))};
    const chart::Colour background = layout.frame().background;
    m_chart->setDrawing(
        size, [&layout, scale, pages, pageHeight, background](HDC context, POINT origin) {
            RECT shown{};
            ::GetClipBox(context, &shown);
            const HBRUSH brush =
                ::CreateSolidBrush(RGB(background.red, background.green, background.blue));
            ::FillRect(context, &shown, brush);
            ::DeleteObject(brush);
            // With no pages the background is still filled; stopping here also avoids dividing by
            // a page height of 0.
            if (pages == 0)
                return;
            // The pages that lie in the part of the drawing on screen.
            const double top = (shown.top - origin.y) / scale;
            const double bottom = (shown.bottom - origin.y) / scale;
            // The pages are taken as equally high. With pages 500 high and 600 to 1200 in view,
            // 1.2 gives first = 1 and 2.4 gives end = 3, so pages 1 and 2 are painted. A top above
            // the drawing counts as 0, since a negative number cannot become an index.
            const auto first = static_cast<std::size_t>(std::max(0.0, top / pageHeight));
            const auto end = std::min(pages, static_cast<std::size_t>(bottom / pageHeight) + 1);
            for (std::size_t index = first; index < end; ++index) {
                const chart::ChartPage page = layout.page(index);
                paintChartPage(context, page,
                               {origin.x + static_cast<LONG>(std::lround(page.x * scale)),
                                origin.y + static_cast<LONG>(std::lround(page.y * scale))},
                               scale);
            }
        });
}

void TResultsWindow::setWarnings(const std::vector<std::string>& warnings) {
    // Joins the warnings with a blank line between them; a multi-line edit control breaks lines at
    // a carriage return and line feed together.
    std::string text;
    for (const std::string& warning : warnings)
        text += (text.empty() ? "" : "\r\n\r\n") + warning;
    ::SetWindowTextW(m_warnings, wideText(text).c_str());
    // Starts from the fixed title each time, so that counts do not pile up: three warnings give «
    // Avertissements (3) », none gives « (0) ».
    setPageTitle(warningsPage, std::string(pageTitles[warningsPage]) + " (" +
                                   std::to_string(warnings.size()) + ")");
}

// Places everything from the current client size, the buttons from the bottom right corner and the
// rest in what remains. At 900 by 560 the buttons start at 560 - 11 - 23 = 526, with the left one
// at 702 and the right one at 799, and the tabs take from 268 to 889. Sizes are held at 0 or more
// where a small window would make them negative.
void TResultsWindow::layOut() {
    RECT client{};
    ::GetClientRect(m_window, &client);
    const int buttonTop = client.bottom - px(margin) - px(buttonHeight);
    ::MoveWindow(m_close, client.right - px(margin) - px(buttonWidth), buttonTop, px(buttonWidth),
                 px(buttonHeight), TRUE);
    ::MoveWindow(m_save, client.right - px(margin) - px(2 * buttonWidth) - px(gap), buttonTop,
                 px(buttonWidth), px(buttonHeight), TRUE);
    const int right = client.right - px(margin);
    const int bottom = buttonTop - px(gap);
    m_choices->layOut({px(margin), px(margin), px(margin) + px(choicesWidth), bottom},
                      m_fontPixels);
    const int tabsLeft = px(margin) + px(choicesWidth) + px(gap);
    ::MoveWindow(m_tabs, tabsLeft, px(margin), std::max(0, right - tabsLeft),
                 std::max(0, bottom - px(margin)), TRUE);
    // The pages fill the tab control's display area, above it in the z-order so that the tab
    // control does not paint over them.
    RECT area{tabsLeft, px(margin), right, bottom};
    ::SendMessageW(m_tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    for (HWND page : {m_summary->Handle(), m_chart->Handle(), m_warnings})
        ::SetWindowPos(page, HWND_TOP, area.left, area.top, std::max(0L, area.right - area.left),
                       std::max(0L, area.bottom - area.top), SWP_NOACTIVATE);
    // The suspicious values under their heading.
    const int headingHeight = px(13) + px(gap);
    ::SetWindowPos(m_valuesHeading, HWND_TOP, area.left, area.top,
                   std::max(0L, area.right - area.left), px(13), SWP_NOACTIVATE);
    ::SetWindowPos(m_outliers->Handle(), HWND_TOP, area.left, area.top + headingHeight,
                   std::max(0L, area.right - area.left),
                   std::max(0L, area.bottom - area.top - headingHeight), SWP_NOACTIVATE);
}

void TResultsWindow::showModal() {
    // Disables the owner for as long as this object lives; its destructor enables the owner again
    // and posts anew a WM_QUIT that ended the loop.
    OwnerWaits waiting(m_owner);
    // Centred on the owner's monitor.
    RECT frame{};
    ::GetWindowRect(m_window, &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(m_owner, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    // A window larger than the work area is cut down to it, so that the buttons at the bottom stay
    // on screen.
    const int width = std::min<int>(frame.right - frame.left, work.right - work.left);
    const int height = std::min<int>(frame.bottom - frame.top, work.bottom - work.top);
    ::SetWindowPos(m_window, HWND_TOP, work.left + (work.right - work.left - width) / 2,
                   work.top + (work.bottom - work.top - height) / 2, width, height, 0);
    // Called directly because SetWindowPos sends no WM_SIZE when the size has not changed, and the
    // children need their places before the window is shown.
    layOut();
    ::ShowWindow(m_window, SW_SHOW);
    ::SetFocus(m_summary->Handle());
    m_open = true;
    MSG message{};
    while (m_open) {
        if (!waiting.nextMessage(message))
            break;
        if (handleKeyboard(message))
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    m_open = false;
    // Hidden before the owner is enabled again would hand the activation to another program:
    // the owner takes it back first.
    ::EnableWindow(m_owner, TRUE);
    ::ShowWindow(m_window, SW_HIDE);
}

// Ends the loop without hiding or destroying anything: showModal hides the window once the loop
// has ended, and the destructor destroys it.
void TResultsWindow::close() {
    m_open = false;
    // Wakes the loop, which may be waiting for a message.
    ::PostMessageW(m_window, WM_NULL, 0, 0);
}

bool TResultsWindow::handleKeyboard(MSG& message) {
    return ::IsDialogMessageW(m_window, &message) != FALSE;
}

LRESULT TResultsWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == closeId) {
            close();
            return 0;
        }
        if (LOWORD(wParam) == saveId && HIWORD(wParam) == BN_CLICKED) {
            if (onSave)
                onSave();
            return 0;
        }
        // The recompute button belongs to the choices panel and is recognised by its handle, not
        // by a number as the other two are.
        if (reinterpret_cast<HWND>(lParam) == m_choices->recomputeButton() &&
            HIWORD(wParam) == BN_CLICKED) {
            if (onRecompute)
                onRecompute(m_choices->choices());
            return 0;
        }
        break;
    case WM_NOTIFY: {
        auto& header = *reinterpret_cast<NMHDR*>(lParam);
        // The notification comes after the selection has changed, so page() already gives the new
        // tab.
        if (header.hwndFrom == m_tabs && header.code == TCN_SELCHANGE) {
            showPage(page());
            return 0;
        }
        // Each list is offered the notification in turn, and the first that accepts it ends the
        // search; one that neither accepts goes to DefWindowProcW.
        for (TVirtualList* list : {m_summary.get(), m_outliers.get()})
            if (list->notify(header))
                return 0;
        break;
    }
    case WM_SIZE:
        layOut();
        return 0;
    case valueLinesMessage:
        valueLinesEnded();
        return 0;
    case WM_GETMINMAXINFO: {
        auto& limits = *reinterpret_cast<MINMAXINFO*>(lParam);
        // The limit applies to the whole window, so the smallest client area is first widened by
        // the caption and borders.
        RECT frame{0, 0, px(smallestClient.cx), px(smallestClient.cy)};
        ::AdjustWindowRectEx(&frame, windowStyle, FALSE, 0);
        limits.ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
        return 0;
    }
    // Not passed on, because DefWindowProcW would destroy the window while showModal is still
    // using it.
    case WM_CLOSE:
        close();
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(m_window, message, wParam, lParam);
}

} // namespace calvane
