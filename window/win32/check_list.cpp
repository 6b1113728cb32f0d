/*
 * Wraps a report list view whose check boxes are the only record of what is ticked. Columns go in
 * first, then setRows replaces the rows and sets their ticks. ticked reads them back from the
 * control in row order, so a caller matches the answers to its own data by index.
 */
#include "window/win32/check_list.h"

#include "window/win32/window_creation.h"

#include <commctrl.h>

#include <cstddef>

namespace calvane {

TCheckList::TCheckList(HWND parent, int id, bool titled) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);
    m_list = createChild(parent, WC_LISTVIEWW, L"", id,
                         WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                             (titled ? 0 : LVS_NOCOLUMNHEADER),
                         WS_EX_CLIENTEDGE);
    ListView_SetExtendedListViewStyle(m_list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
}

void TCheckList::setColumns(const std::vector<std::wstring>& titles,
                            const std::vector<int>& widths) {
    // Needs a width for each title. Columns already there are kept, so a second call adds more.
    for (std::size_t i = 0; i < titles.size(); ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = const_cast<wchar_t*>(titles[i].c_str());
        column.cx = widths[i];
        column.iSubItem = static_cast<int>(i);
        ::SendMessageW(m_list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
}

void TCheckList::setRows(const std::vector<std::vector<std::wstring>>& rows,
                         const std::vector<bool>& ticked) {
    ListView_DeleteAllItems(m_list);
    // Each row needs at least one text, which makes the item; the others are set on it as
    // subitems, so the item must exist first. ticked must be at least as long as rows.
    for (std::size_t row = 0; row < rows.size(); ++row) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(row);
        item.pszText = const_cast<wchar_t*>(rows[row][0].c_str());
        ::SendMessageW(m_list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        for (std::size_t column = 1; column < rows[row].size(); ++column)
            ListView_SetItemText(m_list, static_cast<int>(row), static_cast<int>(column),
                                 const_cast<wchar_t*>(rows[row][column].c_str()));
        tick(static_cast<int>(row), ticked[row]);
    }
}

std::vector<bool> TCheckList::ticked() const {
    std::vector<bool> ticks;
    for (int row = 0; row < ListView_GetItemCount(m_list); ++row)
        ticks.push_back(ListView_GetCheckState(m_list, row) != FALSE);
    return ticks;
}

void TCheckList::tick(int row, bool ticked) {
    ListView_SetCheckState(m_list, row, ticked ? TRUE : FALSE);
}

} // namespace calvane
