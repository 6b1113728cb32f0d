#pragma once

#include <windows.h>

namespace calvane {

// Registers a window class of this program: the system's default window procedure (each window
// puts its own in place once it is created, with its object beside it), the arrow cursor, that
// background (none when null) and those icons. Registering a class again changes nothing.
void registerWindowClass(const wchar_t* className, HBRUSH background, HICON icon = nullptr,
                         HICON smallIcon = nullptr);

// The window procedure of a window whose object is kept in its user data: each message goes to
// the object's handle, and to the system's own before the object is attached and after it has
// gone.
template <class Object>
LRESULT CALLBACK objectWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* object = reinterpret_cast<Object*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (object == nullptr)
        return ::DefWindowProcW(window, message, wParam, lParam);
    return object->handle(message, wParam, lParam);
}

// Attaches the object to its window, whose messages it handles from then on.
template <class Object> void attachObject(HWND window, Object* object) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
    ::SetWindowLongPtrW(window, GWLP_WNDPROC,
                        reinterpret_cast<LONG_PTR>(objectWindowProcedure<Object>));
}

// A visible child control of the parent, numbered id, with the text and styles.
HWND createChild(HWND parent, const wchar_t* className, const wchar_t* text, int id, DWORD style,
                 DWORD exStyle = 0);

} // namespace calvane
