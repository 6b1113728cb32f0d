#include "window/win32/spin_edit.h"

#include "table/table_options.h"
#include "window/run/format_settings.h"

#include <commctrl.h>

#include <cstddef>

namespace calvane {

namespace {

constexpr UINT_PTR subclassId = 1;

} // namespace

TSpinEdit::TSpinEdit(HWND parent, std::int32_t minValue, std::int32_t maxValue, std::int32_t value)
    : NumberBox({minValue, maxValue}, value),
      m_edit(
          ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, L"",
                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | ES_AUTOHSCROLL,
                            0, 0, 0, 0, parent, nullptr, nullptr, nullptr)),
      // The arrows step the value themselves: the up-down control neither writes into the box
      // nor takes the arrow keys, which the box handles as typing goes on.
      m_upDown(::CreateWindowExW(0, UPDOWN_CLASSW, L"",
                                 WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | UDS_NOTHOUSANDS, 0, 0, 0,
                                 0, parent, nullptr, nullptr, nullptr)) {
    ::SendMessageW(m_upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(m_edit), 0);
    ::SendMessageW(m_upDown, UDM_SETRANGE32, static_cast<WPARAM>(minValue),
                   static_cast<LPARAM>(maxValue));
    // Its own position stays in the middle, so that neither arrow ever stops at a limit of its
    // own: the box's text decides.
    ::SendMessageW(m_upDown, UDM_SETPOS32, 0, (LPARAM{minValue} + LPARAM{maxValue}) / 2);
    UDACCEL oneAtATime{0, increment};
    ::SendMessageW(m_upDown, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&oneAtATime));
    ::SetWindowSubclass(m_edit, editProcedure, subclassId, reinterpret_cast<DWORD_PTR>(this));
    setValue(value);
}

TSpinEdit::~TSpinEdit() {
    ::RemoveWindowSubclass(m_edit, editProcedure, subclassId);
}

std::wstring TSpinEdit::text() const {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(m_edit)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(m_edit, text.data(), static_cast<int>(text.size()))));
    return text;
}

void TSpinEdit::setText(const std::wstring& text) {
    ::SetWindowTextW(m_edit, text.c_str());
    // Whether or not the edit control tells its parent of a text it is given.
    boxTextChanged();
}

// wchar_t is UTF-16 on Windows.
std::u16string TSpinEdit::boxText() const {
    const std::wstring wide = text();
    return std::u16string(wide.begin(), wide.end());
}

void TSpinEdit::setBoxText(const std::u16string& text) {
    setText(std::wstring(text.begin(), text.end()));
}

void TSpinEdit::setBounds(int left, int top, int width, int height, int arrowWidth) {
    ::MoveWindow(m_edit, left, top, width - arrowWidth, height, TRUE);
    ::MoveWindow(m_upDown, left + width - arrowWidth, top, arrowWidth, height, TRUE);
}

void TSpinEdit::upDownDelta(int delta) {
    // A press on an arrow puts the focus into the box, as a click in it would, without
    // selecting its text.
    if (::GetFocus() != m_edit)
        ::SetFocus(m_edit);
    step(delta > 0 ? +1 : -1);
}

LRESULT CALLBACK TSpinEdit::editProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR, DWORD_PTR self) {
    if (self == 0)
        return ::DefSubclassProc(edit, message, wParam, lParam);
    return reinterpret_cast<TSpinEdit*>(self)->editMessage(message, wParam, lParam);
}

LRESULT TSpinEdit::editMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CHAR:
        // Typed characters only; pasted text is not filtered. A refused one, Enter included,
        // is dropped with the system's default beep.
        if (!isAcceptedCharacter(static_cast<char32_t>(wParam), FormatSettings.decimalSeparator)) {
            ::MessageBeep(MB_OK);
            return 0;
        }
        break;
    case WM_KEYDOWN:
        if (wParam == VK_UP)
            step(+1);
        else if (wParam == VK_DOWN)
            step(-1);
        break;
    case WM_KILLFOCUS: {
        // Only a move to another control of the window checks the value, not a switch of
        // windows.
        const auto focus = reinterpret_cast<HWND>(wParam);
        if (focus != nullptr && ::GetAncestor(focus, GA_ROOT) == ::GetAncestor(m_edit, GA_ROOT))
            settle();
        break;
    }
    default:
        break;
    }
    return ::DefSubclassProc(m_edit, message, wParam, lParam);
}

} // namespace calvane
