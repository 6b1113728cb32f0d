#include "dialog_answerer.h"

#include "table/core/wide_text.h"
#include "window/win32/file_dialog.h"

#include <dlgs.h>

#include <cstddef>
#include <initializer_list>
#include <utility>

std::wstring textOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

namespace {

// Message boxes give their text this number.
constexpr int messageTextId = 0xFFFF;
constexpr int messageIconId = 0x14;
constexpr UINT pollMs = 50;

DialogAnswerer* current = nullptr;

std::wstring classOf(HWND window) {
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    return name;
}

BOOL CALLBACK collectDialog(HWND window, LPARAM found) {
    if (::IsWindowVisible(window) && ::IsWindowEnabled(window) && classOf(window) == L"#32770")
        reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    return TRUE;
}

// The file dialog's file name box: the edit of its combo box, or the edit itself in the older
// layout; the first edit found otherwise.
HWND fileNameBox(HWND dialog) {
    for (int id : {cmb13, edt1})
        if (const HWND box = ::GetDlgItem(dialog, id); box != nullptr && ::IsWindowVisible(box))
            return box;
    HWND edit = nullptr;
    ::EnumChildWindows(
        dialog,
        [](HWND child, LPARAM found) -> BOOL {
            if (classOf(child) != L"Edit" || !::IsWindowVisible(child))
                return TRUE;
            *reinterpret_cast<HWND*>(found) = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&edit));
    return edit;
}

int countButtons(HWND box) {
    int count = 0;
    ::EnumChildWindows(
        box,
        [](HWND child, LPARAM counted) -> BOOL {
            if (classOf(child) == L"Button" && ::IsWindowVisible(child))
                ++*reinterpret_cast<int*>(counted);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

void press(HWND dialog, int id) {
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

} // namespace

DialogAnswerer::DialogAnswerer(std::vector<std::optional<std::wstring>> fileAnswers)
    : m_fileAnswers(std::move(fileAnswers)), m_timer(::SetTimer(nullptr, 0, pollMs, poll)) {
    current = this;
}

DialogAnswerer::~DialogAnswerer() {
    ::KillTimer(nullptr, m_timer);
    current = nullptr;
}

void CALLBACK DialogAnswerer::poll(HWND, UINT, UINT_PTR, DWORD) {
    if (current == nullptr)
        return;
    std::vector<HWND> dialogs;
    ::EnumThreadWindows(::GetCurrentThreadId(), collectDialog, reinterpret_cast<LPARAM>(&dialogs));
    for (HWND dialog : dialogs)
        current->answer(dialog);
}

void DialogAnswerer::answer(HWND window) {
    // A closed window's handle may come back for a later one.
    std::erase_if(m_answered, [](HWND answered) { return !::IsWindow(answered); });
    if (!m_answered.insert(window).second)
        return;
    if (const calvane::TFileDialog* fileDialog = calvane::TFileDialog::shown()) {
        const HWND box = fileNameBox(window);
        if (box == nullptr) {
            // Not laid out yet: next time.
            m_answered.erase(window);
            return;
        }
        seen.emplace_back(fileDialog->Name());
        shownFiles.push_back(textOf(box));
        std::optional<std::wstring> answer;
        if (!m_fileAnswers.empty()) {
            answer = m_fileAnswers.front();
            m_fileAnswers.erase(m_fileAnswers.begin());
        }
        if (const HWND types = ::GetDlgItem(window, cmb1);
            types != nullptr && ::SendMessageW(types, CB_GETCOUNT, 0, 0) > 0) {
            std::vector<std::wstring>& listed = shownTypes.emplace_back();
            const auto count = ::SendMessageW(types, CB_GETCOUNT, 0, 0);
            for (LRESULT item = 0; item < count; ++item) {
                std::wstring text(
                    static_cast<std::size_t>(::SendMessageW(types, CB_GETLBTEXTLEN, item, 0)) + 1,
                    L'\0');
                text.resize(static_cast<std::size_t>(::SendMessageW(
                    types, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(text.data()))));
                listed.push_back(text);
            }
            chosenTypes.push_back(static_cast<int>(::SendMessageW(types, CB_GETCURSEL, 0, 0)));
            // Chosen as the mouse does: the dialog hears of the new selection, and of its end.
            if (fileType) {
                ::SendMessageW(types, CB_SETCURSEL, static_cast<WPARAM>(*fileType), 0);
                for (const int notification : {CBN_SELCHANGE, CBN_SELENDOK})
                    ::SendMessageW(window, WM_COMMAND,
                                   MAKEWPARAM(cmb1, static_cast<WORD>(notification)),
                                   reinterpret_cast<LPARAM>(types));
            }
        }
        if (answer) {
            ::SetWindowTextW(box, answer->c_str());
            press(window, IDOK);
        } else {
            press(window, IDCANCEL);
        }
        return;
    }
    const HWND text = ::GetDlgItem(window, messageTextId);
    seen.push_back(calvane::utf8Text(text ? textOf(text) : L""));
    const HWND icon = ::GetDlgItem(window, messageIconId);
    boxes.push_back({textOf(window), icon != nullptr && ::IsWindowVisible(icon) != FALSE,
                     countButtons(window)});
    press(window, IDOK);
}
