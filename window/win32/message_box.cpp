#include "window/win32/message_box.h"

#include "table/core/wide_text.h"
#include "window/run/application_title.h"

namespace calvane {

namespace {

// The box about to show, and the window whose monitor it is centred on. Message boxes open one
// at a time on the window's thread.
thread_local HHOOK centringHook = nullptr;
thread_local HWND centringOwner = nullptr;

// Moves the box, as it is first activated, to the middle of the work area of its owner's
// monitor, clear of the taskbar; the system would put it in the middle of its owner instead.
LRESULT CALLBACK centreOnActivation(int code, WPARAM wParam, LPARAM lParam) {
    const HHOOK hook = centringHook;
    if (code == HCBT_ACTIVATE) {
        const auto box = reinterpret_cast<HWND>(wParam);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        RECT frame{};
        if (::GetMonitorInfoW(
                ::MonitorFromWindow(centringOwner ? centringOwner : box, MONITOR_DEFAULTTOPRIMARY),
                &monitor) &&
            ::GetWindowRect(box, &frame)) {
            const RECT& area = monitor.rcWork;
            const int width = frame.right - frame.left;
            const int height = frame.bottom - frame.top;
            ::SetWindowPos(box, nullptr, area.left + (area.right - area.left - width) / 2,
                           area.top + (area.bottom - area.top - height) / 2, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        ::UnhookWindowsHookEx(hook);
        centringHook = nullptr;
    }
    return ::CallNextHookEx(hook, code, wParam, lParam);
}

void showBox(HWND owner, const std::string& message, UINT icon) {
    centringOwner = owner;
    centringHook = ::SetWindowsHookExW(WH_CBT, centreOnActivation, nullptr, ::GetCurrentThreadId());
    ::MessageBoxW(owner, wideText(message).c_str(), applicationTitle().c_str(), MB_OK | icon);
    if (centringHook != nullptr) {
        ::UnhookWindowsHookEx(centringHook);
        centringHook = nullptr;
    }
}

} // namespace

std::wstring applicationTitle() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return wideText(titleFromProgramPath(utf8Text(path)));
        }
        path.resize(path.size() * 2);
    }
}

void ShowMessage(HWND owner, const std::string& message) {
    showBox(owner, message, 0);
}

void showErrorReport(HWND owner, const std::string& message) {
    showBox(owner, message, MB_ICONERROR);
}

} // namespace calvane
