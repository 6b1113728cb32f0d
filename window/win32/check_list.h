#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace calvane {

// A list view of the system's common controls whose rows each have a check box that the user
// ticks with the mouse or the space bar: the columns a summary measures, the statistics it has.
class TCheckList {
  public:
    // Without titles, the list shows no header.
    TCheckList(HWND parent, int id, bool titled);
    TCheckList(const TCheckList&) = delete;
    TCheckList& operator=(const TCheckList&) = delete;

    HWND Handle() const { return m_list; }
    // The columns' titles and widths in pixels, then the rows' texts, each ticked or not.
    void setColumns(const std::vector<std::wstring>& titles, const std::vector<int>& widths);
    void setRows(const std::vector<std::vector<std::wstring>>& rows,
                 const std::vector<bool>& ticked);
    std::vector<bool> ticked() const;
    void tick(int row, bool ticked);

  private:
    HWND m_list;
};

} // namespace calvane
