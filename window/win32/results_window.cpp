#include "window/win32/results_window.h"

#include "table/core/wide_text.h"
#include "table/run_audit.h"
#include "window/run/form_design.h"
#include "window/run/summary_results.h"
#include "window/run/warning_advice.h"
#include "window/win32/owner_waits.h"
#include "window/win32/window_creation.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

namespace calvane {

namespace {

constexpr wchar_t windowClassName[] = L"TResultsWindow";
constexpr DWORD windowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

constexpr std::array<const char*, 4> pageTitles{"Résumé", "Boîtes à moustaches", "Colonnes",
                                                "Valeurs suspectes"};
constexpr const char* saveText = "&Enregistrer…";
constexpr const char* closeText = "Fermer";
constexpr const char* speciesTitle = "Espèce";
constexpr std::array<const char*, 3> columnPageTitles{"N°", "Colonne", "Utilisée comme"};

// The layout in pixels of the form's font at its design size, as the form's own.
constexpr SIZE designClient{760, 520};
constexpr SIZE smallestClient{420, 300};
constexpr int margin = 11;
constexpr int gap = 7;
constexpr int buttonWidth = 90;
constexpr int buttonHeight = 23;
constexpr int warningsHeight = 60;
constexpr int speciesWidth = 220;
constexpr int measureWidth = 110;

int pixelsOf(HFONT font) {
    LOGFONTW description{};
    ::GetObjectW(font, sizeof description, &description);
    return std::max(1, std::abs(static_cast<int>(description.lfHeight)));
}

} // namespace

TResultsWindow::TResultsWindow(HWND owner, HFONT font, const std::string& caption)
    : m_owner(owner), m_font(font), m_fontPixels(pixelsOf(font)) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    registerWindowClass(windowClassName, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    RECT frame{0, 0, px(designClient.cx), px(designClient.cy)};
    ::AdjustWindowRectEx(&frame, windowStyle, FALSE, 0);
    m_window =
        ::CreateWindowExW(0, windowClassName, wideText(caption).c_str(), windowStyle, CW_USEDEFAULT,
                          CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, owner,
                          nullptr, ::GetModuleHandleW(nullptr), nullptr);
    attachObject(m_window, this);

    // Created in tab order: the pages, the warnings, then the buttons.
    m_tabs = createChild(m_window, WC_TABCONTROLW, L"", tabsId, WS_TABSTOP | WS_CLIPSIBLINGS);
    for (std::size_t i = 0; i < pageTitles.size(); ++i) {
        const std::wstring title = wideText(pageTitles[i]);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<wchar_t*>(title.c_str());
        ::SendMessageW(m_tabs, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
    m_summary = std::make_unique<TVirtualList>(m_window, summaryId);
    m_chart = std::make_unique<TChartView>(m_window, chartId);
    m_columns = std::make_unique<TVirtualList>(m_window, columnsId);
    m_outliers = std::make_unique<TVirtualList>(m_window, outliersId);
    m_warnings = createChild(m_window, WC_EDITW, L"", warningsId,
                             WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                             WS_EX_CLIENTEDGE);
    m_save = createChild(m_window, WC_BUTTONW, wideText(saveText).c_str(), saveId,
                         WS_TABSTOP | BS_PUSHBUTTON);
    m_close = createChild(m_window, WC_BUTTONW, wideText(closeText).c_str(), closeId,
                          WS_TABSTOP | BS_PUSHBUTTON);
    for (HWND child : {m_tabs, m_summary->Handle(), m_columns->Handle(), m_outliers->Handle(),
                       m_warnings, m_save, m_close})
        ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    ::ShowWindow(m_warnings, SW_HIDE);
    showPage(0);
}

int TResultsWindow::px(int pixels) const {
    return ::MulDiv(pixels, m_fontPixels, formDesign::fontHeight);
}

TResultsWindow::~TResultsWindow() {
    ::SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    ::DestroyWindow(m_window);
}

int TResultsWindow::page() const {
    return static_cast<int>(::SendMessageW(m_tabs, TCM_GETCURSEL, 0, 0));
}

void TResultsWindow::showPage(int page) {
    ::SendMessageW(m_tabs, TCM_SETCURSEL, static_cast<WPARAM>(page), 0);
    const std::array<HWND, pageTitles.size()> pages{m_summary->Handle(), m_chart->Handle(),
                                                    m_columns->Handle(), m_outliers->Handle()};
    for (std::size_t i = 0; i < pages.size(); ++i)
        ::ShowWindow(pages[i], static_cast<int>(i) == page ? SW_SHOW : SW_HIDE);
}

void TResultsWindow::showResults(SummaryResults& results) {
    m_table = std::make_unique<ResultsTable>(results.summary);
    m_listedColumns = listedColumns(results.audit);
    const auto label = [this](std::int64_t number, const std::string& otherwise) {
        const auto index = static_cast<std::size_t>(number - 1);
        return wideText(number >= 1 && index < m_listedColumns.size()
                            ? columnLabel(m_listedColumns[index])
                            : otherwise);
    };

    // The species and each measure under their numbers in the table read: « 5 = Taxon ».
    std::vector<std::wstring> titles{label(results.audit.speciesColumn, speciesTitle)};
    for (std::size_t column = 0; column < m_table->columnCount(); ++column)
        titles.push_back(label(column < results.audit.measureColumnNumbers.size()
                                   ? results.audit.measureColumnNumbers[column]
                                   : 0,
                               m_table->columnHeader(column)));
    std::vector<int> widths(titles.size(), px(measureWidth));
    widths[0] = px(speciesWidth);
    m_summary->setContent(
        titles, widths, m_table->rowCount(), [this](std::size_t row, std::size_t column) {
            return wideText(column == 0 ? m_table->rowLabel(row) : m_table->cell(row, column - 1));
        });

    std::vector<std::wstring> columnTitles;
    for (const char* title : columnPageTitles)
        columnTitles.push_back(wideText(title));
    m_columns->setContent(columnTitles, {px(60), px(300), px(120)}, m_listedColumns.size(),
                          [this](std::size_t row, std::size_t column) {
                              const ListedColumn& listed = m_listedColumns[row];
                              switch (column) {
                              case 0:
                                  return std::to_wstring(listed.number);
                              case 1:
                                  return wideText(listed.name);
                              default:
                                  return wideText(columnUseText(listed.use));
                              }
                          });
    setWarnings(windowWarnings(results.audit));
}

void TResultsWindow::setWarnings(const std::vector<std::string>& warnings) {
    std::string text;
    for (const std::string& warning : warnings)
        text += (text.empty() ? "" : "\r\n") + warning;
    ::SetWindowTextW(m_warnings, wideText(text).c_str());
    ::ShowWindow(m_warnings, warnings.empty() ? SW_HIDE : SW_SHOW);
    layOut();
}

void TResultsWindow::layOut() {
    RECT client{};
    ::GetClientRect(m_window, &client);
    const int width = client.right - px(2 * margin);
    const int buttonTop = client.bottom - px(margin) - px(buttonHeight);
    ::MoveWindow(m_close, client.right - px(margin) - px(buttonWidth), buttonTop, px(buttonWidth),
                 px(buttonHeight), TRUE);
    ::MoveWindow(m_save, client.right - px(margin) - px(2 * buttonWidth) - px(gap), buttonTop,
                 px(buttonWidth), px(buttonHeight), TRUE);
    int tabsBottom = buttonTop - px(gap);
    if (::IsWindowVisible(m_warnings)) {
        tabsBottom -= px(warningsHeight) + px(gap);
        ::MoveWindow(m_warnings, px(margin), tabsBottom + px(gap), width, px(warningsHeight), TRUE);
    }
    ::MoveWindow(m_tabs, px(margin), px(margin), width, std::max(0, tabsBottom - px(margin)), TRUE);
    // The pages fill the tab control's display area, above it in the z-order so that the tab
    // control does not paint over them.
    RECT area{px(margin), px(margin), px(margin) + width, tabsBottom};
    ::SendMessageW(m_tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    for (HWND page :
         {m_summary->Handle(), m_chart->Handle(), m_columns->Handle(), m_outliers->Handle()})
        ::SetWindowPos(page, HWND_TOP, area.left, area.top, std::max(0L, area.right - area.left),
                       std::max(0L, area.bottom - area.top), SWP_NOACTIVATE);
}

void TResultsWindow::showModal() {
    OwnerWaits waiting(m_owner);
    // Centred on the owner's monitor.
    RECT frame{};
    ::GetWindowRect(m_window, &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(m_owner, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const int width = std::min<int>(frame.right - frame.left, work.right - work.left);
    const int height = std::min<int>(frame.bottom - frame.top, work.bottom - work.top);
    ::SetWindowPos(m_window, HWND_TOP, work.left + (work.right - work.left - width) / 2,
                   work.top + (work.bottom - work.top - height) / 2, width, height, 0);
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
        break;
    case WM_NOTIFY: {
        auto& header = *reinterpret_cast<NMHDR*>(lParam);
        if (header.hwndFrom == m_tabs && header.code == TCN_SELCHANGE) {
            showPage(page());
            return 0;
        }
        for (TVirtualList* list : {m_summary.get(), m_columns.get(), m_outliers.get()})
            if (list->notify(header))
                return 0;
        break;
    }
    case WM_SIZE:
        layOut();
        return 0;
    case WM_GETMINMAXINFO: {
        auto& limits = *reinterpret_cast<MINMAXINFO*>(lParam);
        RECT frame{0, 0, px(smallestClient.cx), px(smallestClient.cy)};
        ::AdjustWindowRectEx(&frame, windowStyle, FALSE, 0);
        limits.ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
        return 0;
    }
    case WM_CLOSE:
        close();
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(m_window, message, wParam, lParam);
}

} // namespace calvane
