/*
 * Builds a small popup owned by another window, with a label, a progress bar and a cancel button
 * laid out in proportion to the font it is given. The constructor creates and sizes it hidden,
 * appear places and shows it, setBytesDone moves the bar and the destructor destroys it. The
 * button, Escape and the close box all reach windowProcedure, which calls requestCancel; that
 * changes the controls, then calls onCancel, and leaves the window standing. m_state decides
 * whether the bar is busy, where it stands and whether a request to cancel counts. Escape works
 * through handleKeyboard, so the message loop must offer it each message first.
 */
#include "window/win32/progress_dialog.h"

#include "table/core/wide_text.h"
#include "window/run/background_reading.h"
#include "window/run/form_design.h"
#include "window/win32/control_text.h"
#include "window/win32/window_creation.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace calvane {

namespace {

constexpr wchar_t windowClassName[] = L"TProgressDialog";
constexpr DWORD windowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD windowExStyle = WS_EX_DLGMODALFRAME;

// The layout in pixels of the form's font at its design size, as the form's own.
constexpr int margin = 11;
constexpr int labelToBar = 8;
constexpr int barToButton = 11;
constexpr int barHeight = 18;
constexpr int buttonWidth = 75;
constexpr int buttonHeight = 23;
// A long file name widens the dialog up to here; past it, the label ends in an ellipsis.
constexpr int widestLabel = 2 * barWidth;

} // namespace

// The window is created without a size and without WS_VISIBLE: layOut sizes it once the children
// exist, and appear shows it. The object's pointer is stored before the window procedure is
// replaced, so windowProcedure finds the object from its first message.
TProgressDialog::TProgressDialog(HWND owner, HFONT font, const std::wstring& label,
                                 std::optional<std::uint64_t> totalBytes, const char* caption)
    : m_owner(owner), m_state(totalBytes) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);
    registerWindowClass(windowClassName, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    m_window = ::CreateWindowExW(
        windowExStyle, windowClassName, wideText(caption ? caption : progressDialogCaption).c_str(),
        windowStyle, 0, 0, 0, 0, owner, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(windowProcedure));
    m_label = createChild(m_window, WC_STATICW, label.c_str(), labelId,
                          SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS);
    // The busy style has to match the message that follows: a marquee bar is set moving and has no
    // position, while an ordinary one gets the range from 0 to progressBarSteps that setBytesDone
    // moves in.
    m_bar = createChild(m_window, PROGRESS_CLASSW, L"", barId, m_state.busy() ? PBS_MARQUEE : 0);
    if (m_state.busy())
        ::SendMessageW(m_bar, PBM_SETMARQUEE, TRUE, 0);
    else
        ::SendMessageW(m_bar, PBM_SETRANGE32, 0, progressBarSteps);
    m_cancel = createChild(m_window, WC_BUTTONW, wideText(progressCancelButton).c_str(), cancelId,
                           WS_TABSTOP | BS_PUSHBUTTON);
    layOut(font);
}

// Clearing the pointer first sends the messages of the destruction to DefWindowProcW instead of to
// an object that is going away. The label, bar and button are child windows and are destroyed with
// the dialog.
TProgressDialog::~TProgressDialog() {
    ::SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    ::DestroyWindow(m_window);
}

void TProgressDialog::layOut(HFONT font) {
    LOGFONTW description{};
    ::GetObjectW(font, sizeof description, &description);
    // lfHeight is negative when it gives the character height, hence the absolute value; the floor
    // of 1 keeps the layout from collapsing to nothing when the height is 0.
    const int fontPixels = std::max(1, std::abs(static_cast<int>(description.lfHeight)));
    // Scales a design length by the font: with a font twice formDesign::fontHeight, the margin of
    // 11 becomes 22.
    const auto px = [fontPixels](int pixels) {
        return ::MulDiv(pixels, fontPixels, formDesign::fontHeight);
    };
    for (HWND child : {m_label, m_cancel})
        ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    TEXTMETRICW metrics{};
    const HDC context = ::GetDC(m_window);
    const HGDIOBJ before = ::SelectObject(context, font);
    ::GetTextMetricsW(context, &metrics);
    ::SelectObject(context, before);
    ::ReleaseDC(m_window, context);

    // The label's own text sets the width, held between one and two times barWidth; the bar takes
    // the same width, and the button ends at the same right edge.
    const int width = std::clamp(static_cast<int>(textSize(m_label, font, DT_NOPREFIX).cx),
                                 px(barWidth), px(widestLabel));
    const int labelTop = px(margin);
    const int barTop = labelTop + metrics.tmHeight + px(labelToBar);
    const int buttonTop = barTop + px(barHeight) + px(barToButton);
    ::MoveWindow(m_label, px(margin), labelTop, width, metrics.tmHeight, FALSE);
    ::MoveWindow(m_bar, px(margin), barTop, width, px(barHeight), FALSE);
    ::MoveWindow(m_cancel, px(margin) + width - px(buttonWidth), buttonTop, px(buttonWidth),
                 px(buttonHeight), FALSE);
    // This is the client area, which AdjustWindowRectEx widens by caption and borders. At the
    // design size the button starts at 11 + 8 + 18 + 11 = 48 pixels plus the text height, and the
    // client area ends 23 + 11 = 34 pixels lower.
    RECT frame{0, 0, width + 2 * px(margin), buttonTop + px(buttonHeight) + px(margin)};
    ::AdjustWindowRectEx(&frame, windowStyle, FALSE, windowExStyle);
    ::SetWindowPos(m_window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TProgressDialog::appear() {
    RECT owner{};
    RECT dialog{};
    ::GetWindowRect(m_owner, &owner);
    ::GetWindowRect(m_window, &dialog);
    const int width = dialog.right - dialog.left;
    const int height = dialog.bottom - dialog.top;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(m_owner, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    // Centred on the owner, but whole on the owner's monitor.
    const auto centred = [](LONG ownerStart, LONG ownerEnd, int size, LONG workStart,
                            LONG workEnd) {
        // An owner from 1700 to 2100 and a dialog 300 wide give 1750; on a work area from 0 to
        // 1920 that is pulled back to 1620. The inner maximum keeps the upper limit from falling
        // below the lower one, which std::clamp requires, so a dialog larger than the work area
        // starts at its left or top edge.
        const int start = static_cast<int>(ownerStart + (ownerEnd - ownerStart - size) / 2);
        return std::clamp(start, static_cast<int>(workStart),
                          std::max(static_cast<int>(workStart), static_cast<int>(workEnd) - size));
    };
    const int left = centred(owner.left, owner.right, width, work.left, work.right);
    const int top = centred(owner.top, owner.bottom, height, work.top, work.bottom);
    ::SetWindowPos(m_window, HWND_TOP, left, top, 0, 0, SWP_NOSIZE);
    ::ShowWindow(m_window, SW_SHOW);
    ::SetFocus(m_state.cancelRequested() ? m_window : m_cancel);
}

void TProgressDialog::setBytesDone(std::uint64_t bytesDone) {
    if (const std::optional<int> position = m_state.barPosition(bytesDone))
        ::SendMessageW(m_bar, PBM_SETPOS, static_cast<WPARAM>(*position), 0);
}

// IsDialogMessageW turns Escape into a WM_COMMAND numbered IDCANCEL, the value of cancelId, so the
// key takes the same path as the button.
bool TProgressDialog::handleKeyboard(MSG& message) {
    return ::IsDialogMessageW(m_window, &message) != FALSE;
}

void TProgressDialog::requestCancel() {
    if (!m_state.requestCancel())
        return;
    ::SetWindowTextW(m_label, wideText(progressCancellingLabel).c_str());
    // The focus leaves the button before it is disabled, so that Escape still reaches the
    // dialog.
    if (::GetFocus() == m_cancel)
        ::SetFocus(m_window);
    ::EnableWindow(m_cancel, FALSE);
    // Called last, once the label and button already show the request, and skipped when no handler
    // is set.
    if (onCancel)
        onCancel();
}

LRESULT CALLBACK TProgressDialog::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                                  LPARAM lParam) {
    auto* dialog = reinterpret_cast<TProgressDialog*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (dialog != nullptr) {
        switch (message) {
        case WM_COMMAND:
            // Enter sends IDOK, since « Annuler » is no default button: it never cancels.
            if (LOWORD(wParam) == cancelId) {
                dialog->requestCancel();
                return 0;
            }
            break;
        // Answered without DefWindowProcW, which would destroy the window while the object still
        // uses it.
        case WM_CLOSE:
            dialog->requestCancel();
            return 0;
        default:
            break;
        }
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

} // namespace calvane
