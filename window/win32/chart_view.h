#pragma once

#include <windows.h>

#include <functional>

namespace calvane {

// A page of the results window that shows a drawing larger than itself: it scrolls across it
// with its scroll bars, the mouse wheel and the keyboard (arrows, Page Up and Page Down, Home
// and End), and has it painted, off screen first so that it never flickers.
class TChartView {
  public:
    // Paints the drawing with its top left corner at origin, in pixels of the view.
    using Painter = std::function<void(HDC context, POINT origin)>;

    TChartView(HWND parent, int id);
    ~TChartView();
    TChartView(const TChartView&) = delete;
    TChartView& operator=(const TChartView&) = delete;

    HWND Handle() const { return m_window; }
    // The drawing's size in pixels and its painter; the view scrolls back to its top.
    void setDrawing(SIZE size, Painter painter);
    POINT scrollPosition() const { return m_scroll; }

    // The window's messages (see objectWindowProcedure).
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

  private:
    void updateScrollBars();
    void scrollTo(POINT position);
    void paint();

    HWND m_window = nullptr;
    SIZE m_size{};
    POINT m_scroll{};
    Painter m_painter;
};

} // namespace calvane
