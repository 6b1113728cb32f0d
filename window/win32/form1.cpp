#include "window/win32/form1.h"

#include "table/core/wide_text.h"
#include "table/table_options.h"
#include "window/run/background_reading.h"
#include "window/run/background_save.h"
#include "window/run/exception_report.h"
#include "window/run/form_design.h"
#include "window/run/format_settings.h"
#include "window/run/number_box.h"
#include "window/run/run_flow.h"
#include "window/win32/control_text.h"
#include "window/win32/message_box.h"
#include "window/win32/results_window.h"
#include "window/win32/window_creation.h"
#include "window/win32/windows_run_front.h"

#include <commctrl.h>
#include <string.h>

#include <algorithm>
#include <cwchar>
#include <exception>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

TForm1* Form1 = nullptr;

namespace {

namespace design = calvane::formDesign;

constexpr wchar_t windowClassName[] = L"TForm1";
constexpr UINT designDpi = design::designDpi;
constexpr SIZE clientSize{design::clientWidth, design::clientHeight};
// The number boxes' arrows, inside their right edge, as wide as the system draws them.
constexpr int arrowWidth = 17;
constexpr DWORD windowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// Sent by Windows 8.1 and later when the window moves to a monitor of another resolution.
constexpr UINT dpiChangedMessage = 0x02E0;

int scaled(int pixels, UINT dpi) {
    return ::MulDiv(pixels, static_cast<int>(dpi), static_cast<int>(designDpi));
}

// GetDpiForWindow and AdjustWindowRectExForDpi came with Windows 10; before it, the system's
// resolution serves every monitor.
UINT dpiOf(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow =
        reinterpret_cast<GetDpiForWindowFunction>(reinterpret_cast<void*>(
            ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow != nullptr) {
        if (const UINT dpi = getDpiForWindow(window); dpi != 0)
            return dpi;
    }
    const HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : designDpi;
}

RECT frameForClient(SIZE client, UINT dpi) {
    RECT frame{0, 0, client.cx, client.cy};
    using AdjustFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = reinterpret_cast<AdjustFunction>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    if (adjustForDpi != nullptr)
        adjustForDpi(&frame, windowStyle, FALSE, 0, dpi);
    else
        ::AdjustWindowRectEx(&frame, windowStyle, FALSE, 0);
    return frame;
}

HFONT tahoma(int pixelHeight) {
    return ::CreateFontW(-pixelHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_DONTCARE, calvane::wideText(design::fontName).c_str());
}

// A label that sizes itself to its text may reach under a box beside it: neither paints over
// the other, and the box stays on top.
HWND makeControl(HWND parent, const wchar_t* className, const design::Control& design,
                 DWORD style) {
    return ::CreateWindowExW(0, className, calvane::wideText(design.text).c_str(),
                             WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, 0, 0, 0, 0, parent,
                             nullptr, nullptr, nullptr);
}

std::unique_ptr<calvane::TSpinEdit> makeNumberBox(HWND parent, const design::NumberBox& design) {
    return std::make_unique<calvane::TSpinEdit>(parent, design.limits.minValue,
                                                design.limits.maxValue, design.value);
}

// Labels size themselves to their text from the top left corner of their place.
void placeLabel(HWND label, HFONT font, UINT dpi, const design::Place& place) {
    ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    const SIZE size = calvane::textSize(label, font, DT_NOPREFIX);
    ::MoveWindow(label, scaled(place.left, dpi), scaled(place.top, dpi), size.cx, size.cy, TRUE);
}

// A check box sizes itself to its square, the gap after it and its text, at the height of
// the place.
void placeCheckBox(HWND box, HFONT font, UINT dpi, const design::Place& place) {
    constexpr int squareAndGap = 13 + 5;
    ::SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    const SIZE size = calvane::textSize(box, font, 0);
    ::MoveWindow(box, scaled(place.left, dpi), scaled(place.top, dpi),
                 scaled(squareAndGap, dpi) + size.cx, scaled(place.height, dpi), TRUE);
}

// Once: the icons are loaded for the class, which keeps them.
void registerClass() {
    static const bool registered = [] {
        const HINSTANCE instance = ::GetModuleHandleW(nullptr);
        calvane::registerWindowClass(
            windowClassName, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
            ::LoadIconW(instance, L"MAINICON"),
            static_cast<HICON>(::LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                            ::GetSystemMetrics(SM_CXSMICON),
                                            ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR)));
        return true;
    }();
    (void)registered;
}

} // namespace

TForm1::TForm1() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
    ::InitCommonControlsEx(&controls);
    registerClass();
    Handle =
        ::CreateWindowExW(0, windowClassName, calvane::wideText(design::caption).c_str(),
                          windowStyle, CW_USEDEFAULT, CW_USEDEFAULT, clientSize.cx, clientSize.cy,
                          nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SetWindowLongPtrW(Handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrW(Handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(windowProcedure));
    createControls();
    layOut(dpiOf(Handle));

    // Centred on the monitor, at the size that gives the laid-out client area.
    const RECT frame =
        frameForClient({scaled(clientSize.cx, m_dpi), scaled(clientSize.cy, m_dpi)}, m_dpi);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(Handle, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& screen = monitor.rcMonitor;
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    ::SetWindowPos(Handle, nullptr, screen.left + (screen.right - screen.left - width) / 2,
                   screen.top + (screen.bottom - screen.top - height) / 2, width, height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    m_focus = Button1;
}

TForm1::~TForm1() {
    SpinEdit1.reset();
    SpinEdit2.reset();
    if (::IsWindow(Handle)) {
        ::SetWindowLongPtrW(Handle, GWLP_USERDATA, 0);
        ::DestroyWindow(Handle);
    }
    ::DeleteObject(m_font);
    ::DeleteObject(m_titleFont);
}

void TForm1::createControls() {
    // The controls are created in tab order: the first button, the two number boxes, the check
    // box, then the second button. Labels take no focus, show their text without accelerators
    // and are not linked to the boxes.
    Button1 = makeControl(Handle, WC_BUTTONW, design::button1, WS_TABSTOP | BS_PUSHBUTTON);
    Label1 = makeControl(Handle, WC_STATICW, design::label1, SS_LEFT | SS_NOPREFIX);
    Label2 = makeControl(Handle, WC_STATICW, design::label2, SS_LEFT | SS_NOPREFIX);
    OpenDialog1 = std::make_unique<calvane::TOpenDialog>(Handle, "OpenDialog1");
    SaveDialog1 = std::make_unique<calvane::TSaveDialog>(Handle, "SaveDialog1");
    SaveDialog1->setDefaultExt(calvane::wideText(design::saveDefaultExtension));
    SaveDialog1->setFileName(calvane::wideText(design::saveFileName));
    std::vector<std::pair<std::wstring, std::wstring>> saveTypes;
    for (const design::FileType& type : design::saveFileTypes)
        saveTypes.emplace_back(calvane::wideText(type.label), calvane::wideText(type.pattern));
    SaveDialog1->setFileTypes(std::move(saveTypes));
    SpinEdit1 = makeNumberBox(Handle, design::spinEdit1);
    Label3 = makeControl(Handle, WC_STATICW, design::label3, SS_LEFT | SS_NOPREFIX);
    Label4 = makeControl(Handle, WC_STATICW, design::label4, SS_LEFT | SS_NOPREFIX);
    SpinEdit2 = makeNumberBox(Handle, design::spinEdit2);
    CheckBox1 = makeControl(Handle, WC_BUTTONW, design::checkBox1, WS_TABSTOP | BS_AUTOCHECKBOX);
    Button2 = makeControl(Handle, WC_BUTTONW, design::button2, WS_TABSTOP | BS_PUSHBUTTON);
    // Labels lie under the controls, as text drawn on the window itself would.
    for (HWND label : {Label1, Label2, Label3, Label4})
        ::SetWindowPos(label, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TForm1::layOut(UINT dpi) {
    m_dpi = dpi;
    const HFONT oldFont = m_font;
    const HFONT oldTitleFont = m_titleFont;
    m_font = tahoma(scaled(design::fontHeight, dpi));
    m_titleFont = tahoma(scaled(design::titleFontHeight, dpi));
    const auto px = [dpi](int pixels) { return scaled(pixels, dpi); };

    for (const auto& [button, place] :
         {std::pair{Button1, design::button1.place}, std::pair{Button2, design::button2.place}}) {
        ::SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
        ::MoveWindow(button, px(place.left), px(place.top), px(place.width), px(place.height),
                     TRUE);
    }
    placeLabel(Label1, m_font, dpi, design::label1.place);
    placeLabel(Label2, m_titleFont, dpi, design::label2.place);
    placeLabel(Label3, m_font, dpi, design::label3.place);
    placeLabel(Label4, m_font, dpi, design::label4.place);
    for (const auto& [box, place] : {std::pair{SpinEdit1.get(), design::spinEdit1.place},
                                     std::pair{SpinEdit2.get(), design::spinEdit2.place}}) {
        ::SendMessageW(box->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
        box->setBounds(px(place.left), px(place.top), px(place.width), px(place.height),
                       px(arrowWidth));
    }
    placeCheckBox(CheckBox1, m_font, dpi, design::checkBox1.place);
    ::InvalidateRect(Handle, nullptr, TRUE);
    if (oldFont != nullptr)
        ::DeleteObject(oldFont);
    if (oldTitleFont != nullptr)
        ::DeleteObject(oldTitleFont);
}

void TForm1::Show(int showCommand) {
    ::ShowWindow(Handle, showCommand);
    ::UpdateWindow(Handle);
}

void TForm1::Button1Click() {
    calvane::WindowsRunFront front(*this);
    calvane::Button1Click(front);
    if (m_closeAfterRun)
        ::DestroyWindow(Handle);
}

void TForm1::Button2Click() {
    calvane::WindowsRunFront front(*this);
    calvane::Button2Click(front);
    if (m_closeAfterRun)
        ::DestroyWindow(Handle);
}

bool TForm1::handleKeyboard(MSG& message) {
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN &&
        ::GetAncestor(message.hwnd, GA_ROOT) == Handle) {
        const bool plain = (::GetKeyState(VK_SHIFT) | ::GetKeyState(VK_CONTROL)) >= 0;
        if ((message.hwnd == Button1 || message.hwnd == Button2) && plain)
            ::SendMessageW(message.hwnd, BM_CLICK, 0, 0);
        else if (message.hwnd == SpinEdit1->Handle() || message.hwnd == SpinEdit2->Handle())
            ::MessageBeep(MB_OK);
        return true;
    }
    return ::IsDialogMessageW(Handle, &message) != FALSE;
}

LRESULT CALLBACK TForm1::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* form = reinterpret_cast<TForm1*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form == nullptr)
        return ::DefWindowProcW(window, message, wParam, lParam);
    // No exception may cross the system's code: one that escapes a handler is reported in an
    // error box, and the message loop goes on.
    try {
        return form->handle(message, wParam, lParam);
    } catch (const std::exception& error) {
        calvane::showErrorReport(window, calvane::exceptionReportText(error.what()));
    } catch (...) {
        calvane::showErrorReport(window, calvane::exceptionReportText("Exception inconnue"));
    }
    return 0;
}

LRESULT TForm1::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (reinterpret_cast<HWND>(lParam) == Button1 && HIWORD(wParam) == BN_CLICKED) {
            Button1Click();
            return 0;
        }
        if (reinterpret_cast<HWND>(lParam) == Button2 && HIWORD(wParam) == BN_CLICKED) {
            Button2Click();
            return 0;
        }
        if (HIWORD(wParam) == EN_CHANGE) {
            for (calvane::TSpinEdit* box : {SpinEdit1.get(), SpinEdit2.get()})
                if (box != nullptr && reinterpret_cast<HWND>(lParam) == box->Handle())
                    box->boxTextChanged();
            return 0;
        }
        break;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code == UDN_DELTAPOS) {
            const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
            for (calvane::TSpinEdit* box : {SpinEdit1.get(), SpinEdit2.get()})
                if (header->hwndFrom == box->upDown())
                    box->upDownDelta(change->iDelta);
            // The up-down control keeps its own position: the box's text is the value.
            return TRUE;
        }
        break;
    }
    case WM_CTLCOLORSTATIC: {
        const auto context = reinterpret_cast<HDC>(wParam);
        ::SetTextColor(context, ::GetSysColor(COLOR_WINDOWTEXT));
        ::SetBkColor(context, ::GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_ACTIVATE:
        // The focus comes back to the control that had it when the window was left; the first
        // time, to the button, the first control in tab order.
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (const HWND focus = ::GetFocus(); focus != nullptr && ::IsChild(Handle, focus))
                m_focus = focus;
        } else if (m_focus != nullptr && !::IsIconic(Handle)) {
            ::SetFocus(m_focus);
        }
        return 0;
    case WM_SETTINGCHANGE:
        // The user changed the regional settings: runs from now on read and write numbers
        // with the new decimal separator.
        if (lParam != 0 && std::wstring_view(reinterpret_cast<const wchar_t*>(lParam)) == L"intl")
            calvane::FormatSettings = calvane::userFormatSettings();
        break;
    case dpiChangedMessage: {
        layOut(HIWORD(wParam));
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        ::SetWindowPos(Handle, nullptr, suggested->left, suggested->top,
                       suggested->right - suggested->left, suggested->bottom - suggested->top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_CLOSE:
        // Closed during a reading: the reading stops first, and the window closes when the run,
        // left without a trace, has ended.
        if (m_reading != nullptr) {
            m_closeAfterRun = true;
            m_reading->cancel();
            return 0;
        }
        // Closed during a save: the save stops, the old file as it was, and the window closes
        // once it has.
        if (m_saving != nullptr) {
            m_closeAfterRun = true;
            m_saving->cancel();
            return 0;
        }
        // Closed while it shows the results window: that closes, writing nothing, and then this
        // one.
        if (m_results != nullptr) {
            m_closeAfterRun = true;
            m_results->close();
            return 0;
        }
        break;
    case WM_ENDSESSION:
        // The process may end as soon as this returns: the engine has stopped by then, and
        // the run goes no further.
        if (wParam != FALSE && m_reading != nullptr) {
            m_closeAfterRun = true;
            m_reading->stop();
        }
        // A save is waited for: the system would otherwise end it with its temporary file
        // left beside the target.
        if (wParam != FALSE && m_saving != nullptr) {
            m_closeAfterRun = true;
            m_saving->join();
        }
        return 0;
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(Handle, message, wParam, lParam);
}

namespace calvane {

int startShowCommand(int processShowCommand) {
    switch (processShowCommand) {
    case SW_SHOWMAXIMIZED:
        return SW_SHOWMAXIMIZED;
    case SW_SHOWMINNOACTIVE:
        return SW_SHOWMINNOACTIVE;
    default:
        return SW_SHOWNORMAL;
    }
}

int runMessageLoop(TForm1& form) {
    MSG message{};
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (form.handleKeyboard(message))
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return 0;
}

} // namespace calvane
