/*
 * Feeds a report-style list view whose rows stay with the caller: setContent gives the control a
 * row count and keeps a callback, and notify runs that callback when the control asks its parent
 * for a cell's text. The parent has to forward WM_NOTIFY to notify, or the cells stay blank.
 * Whatever the callback refers to must live until setContent replaces it or the list stops asking.
 */
#include "window/win32/virtual_list.h"

#include "window/win32/window_creation.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

namespace calvane {

TVirtualList::TVirtualList(HWND parent, int id) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);
    m_list =
        ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA |
                              LVS_SHOWSELALWAYS | LVS_SINGLESEL,
                          0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                          ::GetModuleHandleW(nullptr), nullptr);
    ListView_SetExtendedListViewStyle(m_list, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES |
                                                  LVS_EX_DOUBLEBUFFER);
}

void TVirtualList::setContent(const std::vector<std::wstring>& titles,
                              const std::vector<int>& widths, std::size_t rowCount,
                              CellText cellText) {
    // Emptied first, so that the list has no rows to ask about while its columns and the callback
    // change.
    ListView_SetItemCountEx(m_list, 0, 0);
    // From the last column down, so m_columns ends at 0 and can count the insertions below.
    while (m_columns > 0)
        ListView_DeleteColumn(m_list, static_cast<int>(--m_columns));
    m_cellText = std::move(cellText);
    for (const std::wstring& title : titles) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = const_cast<wchar_t*>(title.c_str());
        // A title without a width gets 80 pixels: with three titles and two widths, the third
        // column does.
        column.cx = m_columns < widths.size() ? widths[m_columns] : 80;
        column.iSubItem = static_cast<int>(m_columns);
        ::SendMessageW(m_list, LVM_INSERTCOLUMNW, m_columns, reinterpret_cast<LPARAM>(&column));
        ++m_columns;
    }
    ListView_SetItemCountEx(m_list, static_cast<int>(rowCount), LVSICF_NOSCROLL);
    ::InvalidateRect(m_list, nullptr, TRUE);
}

bool TVirtualList::notify(NMHDR& header) {
    if (header.hwndFrom != m_list || header.code != LVN_GETDISPINFOW)
        return false;
    LVITEMW& item = reinterpret_cast<NMLVDISPINFOW&>(header).item;
    if ((item.mask & LVIF_TEXT) == 0 || item.cchTextMax <= 0 || !m_cellText)
        return true;
    // The list copies the text into its own buffer: a long cell is cut at its end.
    const std::wstring text =
        m_cellText(static_cast<std::size_t>(item.iItem), static_cast<std::size_t>(item.iSubItem));
    // One place is kept for the terminating null: with cchTextMax at 260, a text of 300 characters
    // is cut to 259.
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(item.cchTextMax) - 1);
    text.copy(item.pszText, length);
    item.pszText[length] = L'\0';
    return true;
}

} // namespace calvane
