#pragma once

#include <windows.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

// A window's text, as its user sees it: a caption, a label, a button's text.
std::wstring textOf(HWND window);

// Plays the user in front of the system's file dialogs and message boxes that the code under
// test opens on this thread: while it lives, it answers each one as soon as it is up. File
// dialogs take the next answer in order (a path to type and confirm, or nothing to cancel;
// cancel once the answers run out); message boxes are closed with their OK button.
class DialogAnswerer {
  public:
    explicit DialogAnswerer(std::vector<std::optional<std::wstring>> fileAnswers = {});
    ~DialogAnswerer();
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    // One line per window answered: the file dialog's name ("OpenDialog1"), or the message box's
    // text, UTF-8, with its line breaks as the box was given them.
    std::vector<std::string> seen;
    // For every file dialog, the file name it showed when it opened.
    std::vector<std::wstring> shownFiles;
    // The type of file to choose in a file dialog's list before confirming it, counted from 0;
    // none leaves the dialog's own choice.
    std::optional<int> fileType;
    // For every file dialog that lists types: the types, and the one chosen when it opened.
    std::vector<std::vector<std::wstring>> shownTypes;
    std::vector<int> chosenTypes;
    // For every message box: its caption, whether it shows an icon, and its buttons' count.
    struct BoxLook {
        std::wstring caption;
        bool icon;
        int buttons;
    };
    std::vector<BoxLook> boxes;

  private:
    static void CALLBACK poll(HWND, UINT, UINT_PTR, DWORD);
    void answer(HWND window);

    std::vector<std::optional<std::wstring>> m_fileAnswers;
    std::set<HWND> m_answered;
    UINT_PTR m_timer;
};
