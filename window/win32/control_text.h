#pragma once

#include <windows.h>

namespace calvane {

// The size of a control's text in the font, as the control draws it on one line: the & before
// an underlined letter takes no room unless format has DT_NOPREFIX.
SIZE textSize(HWND control, HFONT font, UINT format);

} // namespace calvane
