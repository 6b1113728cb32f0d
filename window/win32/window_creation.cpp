/*
 * Wraps the Win32 calls that register a window class and create a child control, both under the
 * module handle of the running executable.
 */
#include "window/win32/window_creation.h"

namespace calvane {

void registerWindowClass(const wchar_t* className, HBRUSH background, HICON icon, HICON smallIcon) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hIcon = icon;
    windowClass.hIconSm = smallIcon;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = className;
    // Fails, harmlessly, for a class already registered.
    ::RegisterClassExW(&windowClass);
}

HWND createChild(HWND parent, const wchar_t* className, const wchar_t* text, int id, DWORD style,
                 DWORD exStyle) {
    // Created with no size, so the parent has to place it before it shows; for a child window the
    // menu parameter carries the control's number.
    return ::CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                             parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             ::GetModuleHandleW(nullptr), nullptr);
}

} // namespace calvane
