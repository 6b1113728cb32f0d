#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace calvane {

// A list view of the system's common controls in its virtual mode: it holds no rows, and asks
// for the text of each cell as it draws it, so that a table of hundreds of thousands of rows
// opens and scrolls at once. Its owner passes it the WM_NOTIFY messages it gets.
class TVirtualList {
  public:
    using CellText = std::function<std::wstring(std::size_t row, std::size_t column)>;

    TVirtualList(HWND parent, int id);
    TVirtualList(const TVirtualList&) = delete;
    TVirtualList& operator=(const TVirtualList&) = delete;

    HWND Handle() const { return m_list; }
    // The columns' titles and widths in pixels, the number of rows and where their texts come
    // from; what was shown before is forgotten.
    void setContent(const std::vector<std::wstring>& titles, const std::vector<int>& widths,
                    std::size_t rowCount, CellText cellText);
    // Answers the list's request for a cell's text; true when the notification was the list's.
    bool notify(NMHDR& header);

  private:
    HWND m_list;
    std::size_t m_columns = 0;
    CellText m_cellText;
};

} // namespace calvane
