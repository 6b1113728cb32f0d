/*
 * Measures a control's current text by letting DrawText compute its rectangle without drawing, the
 * font being selected into the control's context only for that call.
 */
#include "window/win32/control_text.h"

#include <cstddef>
#include <string>

namespace calvane {

SIZE textSize(HWND control, HFONT font, UINT format) {
    // One more for the closing null, which the resize then drops.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    const HDC context = ::GetDC(control);
    const HGDIOBJ before = ::SelectObject(context, font);
    RECT extent{};
    ::DrawTextW(context, text.c_str(), static_cast<int>(text.size()), &extent,
                DT_CALCRECT | DT_SINGLELINE | format);
    ::SelectObject(context, before);
    ::ReleaseDC(control, context);
    return {extent.right - extent.left, extent.bottom - extent.top};
}

} // namespace calvane
