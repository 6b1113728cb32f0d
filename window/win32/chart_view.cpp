/*
 * Shows part of a larger drawing, keeping only the drawing's size, the scroll position and a
 * callback that paints it. Scroll bars, wheel and keys each give a wanted position to scrollTo,
 * which clamps it, updates the bars and asks for a repaint. Painting then goes through paint,
 * which hands the callback an origin shifted back by the scroll position. A new drawing comes in
 * by setDrawing and starts again at the top left.
 */
#include "window/win32/chart_view.h"

#include "window/win32/window_creation.h"

#include <algorithm>
#include <initializer_list>
#include <tuple>
#include <utility>

namespace calvane {

namespace {

constexpr wchar_t windowClassName[] = L"TChartView";
// One step of an arrow key or of the scroll bar's arrows, in pixels.
constexpr int lineStep = 40;

// Where a scroll bar's action takes its position.
int scrolled(HWND window, int bar, WORD action, int position, int page, int extent) {
    // The position in the message's high word has only 16 bits; nTrackPos gives the dragged
    // thumb's place in full, as a drawing over 65535 pixels needs.
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS;
    ::GetScrollInfo(window, bar, &info);
    // The result may lie outside the drawing: scrollTo clamps it, so SB_BOTTOM can return the
    // whole extent.
    switch (action) {
    case SB_LINEUP:
        return position - lineStep;
    case SB_LINEDOWN:
        return position + lineStep;
    case SB_PAGEUP:
        return position - page;
    case SB_PAGEDOWN:
        return position + page;
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return extent;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        return info.nTrackPos;
    default:
        return position;
    }
}

} // namespace

TChartView::TChartView(HWND parent, int id) {
    registerWindowClass(windowClassName, nullptr);
    m_window = ::CreateWindowExW(WS_EX_CLIENTEDGE, windowClassName, L"",
                                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL, 0, 0,
                                 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 ::GetModuleHandleW(nullptr), nullptr);
    attachObject(m_window, this);
}

TChartView::~TChartView() {
    ::SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    ::DestroyWindow(m_window);
}

void TChartView::setDrawing(SIZE size, Painter painter) {
    m_size = size;
    m_painter = std::move(painter);
    m_scroll = {};
    updateScrollBars();
    ::InvalidateRect(m_window, nullptr, FALSE);
}

void TChartView::updateScrollBars() {
    RECT client{};
    ::GetClientRect(m_window, &client);
    for (const auto& [bar, extent, page, position] :
         {std::tuple{SB_HORZ, m_size.cx, client.right, m_scroll.x},
          std::tuple{SB_VERT, m_size.cy, client.bottom, m_scroll.y}}) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        // nMax is inclusive, and Windows stops the thumb at nMax - nPage + 1: a 1000 pixel drawing
        // in a 300 pixel view gives 999 - 300 + 1 = 700, the same limit as scrollTo's.
        info.nMax = std::max(0, static_cast<int>(extent) - 1);
        info.nPage = static_cast<UINT>(std::max(0L, page));
        info.nPos = static_cast<int>(position);
        ::SetScrollInfo(m_window, bar, &info, TRUE);
    }
}

void TChartView::scrollTo(POINT position) {
    RECT client{};
    ::GetClientRect(m_window, &client);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // forbids; a drawing smaller than the view stays at 0.
    position.x = std::clamp<LONG>(position.x, 0, std::max(0L, m_size.cx - client.right));
    position.y = std::clamp<LONG>(position.y, 0, std::max(0L, m_size.cy - client.bottom));
    if (position.x == m_scroll.x && position.y == m_scroll.y)
        return;
    m_scroll = position;
    updateScrollBars();
    ::InvalidateRect(m_window, nullptr, FALSE);
}

void TChartView::paint() {
    PAINTSTRUCT paintStruct{};
    const HDC screen = ::BeginPaint(m_window, &paintStruct);
    RECT client{};
    ::GetClientRect(m_window, &client);
    const HDC buffer = ::CreateCompatibleDC(screen);
    // Made from the screen's context, since a new memory context holds a monochrome bitmap and
    // would give another one.
    const HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.right, client.bottom);
    const HGDIOBJ before = ::SelectObject(buffer, bitmap);
    ::FillRect(buffer, &client, ::GetSysColorBrush(COLOR_WINDOW));
    if (m_painter)
        m_painter(buffer, {-m_scroll.x, -m_scroll.y});
    ::BitBlt(screen, 0, 0, client.right, client.bottom, buffer, 0, 0, SRCCOPY);
    ::SelectObject(buffer, before);
    ::DeleteObject(bitmap);
    ::DeleteDC(buffer);
    ::EndPaint(m_window, &paintStruct);
}

LRESULT TChartView::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    RECT client{};
    ::GetClientRect(m_window, &client);
    switch (message) {
    case WM_PAINT:
        paint();
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_SIZE:
        // The bars come first because scrollTo returns early when the position still fits. When it
        // does not, the view is pulled back: 1000 pixels scrolled to 700, in a view that grows
        // from 300 to 500, end at 500.
        updateScrollBars();
        scrollTo(m_scroll);
        return 0;
    case WM_HSCROLL:
        scrollTo({scrolled(m_window, SB_HORZ, LOWORD(wParam), m_scroll.x, client.right, m_size.cx),
                  m_scroll.y});
        return 0;
    case WM_VSCROLL:
        scrollTo({m_scroll.x, scrolled(m_window, SB_VERT, LOWORD(wParam), m_scroll.y, client.bottom,
                                       m_size.cy)});
        return 0;
    case WM_MOUSEWHEEL:
        // A full notch is 120, so three lines of 40 pixels; multiplying before dividing keeps part
        // notches, 30 giving 30 pixels.
        scrollTo(
            {m_scroll.x, m_scroll.y - GET_WHEEL_DELTA_WPARAM(wParam) * 3 * lineStep / WHEEL_DELTA});
        return 0;
    case WM_LBUTTONDOWN:
        ::SetFocus(m_window);
        return 0;
    // Without this, dialog keyboard handling would take the arrows to move the focus.
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
        const std::pair<int, WORD> keys[] = {{VK_UP, SB_LINEUP},    {VK_DOWN, SB_LINEDOWN},
                                             {VK_PRIOR, SB_PAGEUP}, {VK_NEXT, SB_PAGEDOWN},
                                             {VK_HOME, SB_TOP},     {VK_END, SB_BOTTOM}};
        for (const auto& [key, action] : keys)
            if (wParam == static_cast<WPARAM>(key)) {
                handle(WM_VSCROLL, action, 0);
                return 0;
            }
        if (wParam == VK_LEFT || wParam == VK_RIGHT) {
            handle(WM_HSCROLL, wParam == VK_LEFT ? SB_LINEUP : SB_LINEDOWN, 0);
            return 0;
        }
        break;
    }
    default:
        break;
    }
    return ::DefWindowProcW(m_window, message, wParam, lParam);
}

} // namespace calvane
