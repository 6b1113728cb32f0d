#pragma once

#include <windows.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

// A window's text, as its user sees it: a caption, a label, a button's text.
std::wstring textOf(HWND window);

// What the user does in the results window, by the keyboard as the window gets it.
enum class ResultsAction {
    Save,   // Alt+E
    Escape, // closes it
    CloseBox,
    // Ticks every statistic, then Alt+R.
    RecomputeWithEveryStatistic,
    // Picks the workbook's second sheet, then Alt+R.
    RecomputeWithTheSecondSheet,
    // Nothing, once the suspicious values listed have their lines.
    WaitForValueLines,
    // Widens the window by 200 pixels and heightens it by 100, as its frame's corner would.
    Enlarge,
};

// Plays the user in front of the system's file dialogs and message boxes that the code under
// test opens on this thread: while it lives, it answers each one as soon as it is up. File
// dialogs take the next answer in order (a path to type and confirm, or nothing to cancel;
// cancel once the answers run out); message boxes are closed with their OK button. The results
// window takes the next of its actions each time it is ready for input (Escape once they run
// out).
class DialogAnswerer {
  public:
    explicit DialogAnswerer(std::vector<std::optional<std::wstring>> fileAnswers = {},
                            std::vector<ResultsAction> resultsActions = {});
    ~DialogAnswerer();
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    // One line per window answered: the file dialog's name ("OpenDialog1"), the message box's
    // text, UTF-8, with its line breaks as the box was given them, or the results window's
    // caption each time it acts there.
    std::vector<std::string> seen;
    // The summary's list in the results window, each time it acts there: its column titles,
    // then its rows as the list draws them (the first 100, then the last one), and its count of
    // rows.
    std::vector<std::vector<std::vector<std::wstring>>> summaries;
    std::vector<int> rowCounts;
    // The list of suspicious values, as the summary's, and the height of the box plots' drawing
    // in pixels, each time it acts there.
    std::vector<std::vector<std::vector<std::wstring>>> values;
    std::vector<int> chartHeights;
    // The summary's list's size in pixels, each time it acts there.
    std::vector<SIZE> summarySizes;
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
    void act(HWND results);

    std::vector<std::optional<std::wstring>> m_fileAnswers;
    std::vector<ResultsAction> m_resultsActions;
    std::set<HWND> m_answered;
    // Polls that found the results window since its last action, after the actions ran out.
    int m_pollsSinceLastAction = 0;
    UINT_PTR m_timer;
};
