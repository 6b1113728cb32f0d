/*
 * Answers the dialogs of the thread under test from a timer, while their own modal loops pump its
 * messages. Each tick, poll gathers the thread's visible, enabled dialogs and hands them to
 * answer, which tells the results window, file dialogs and message boxes apart. What a window
 * shows is recorded first, and the closing key or button is then posted rather than sent, so that
 * the timer callback has returned before the window reacts. The callback finds its object through
 * one static pointer, so only one answerer may live at a time.
 */
#include "dialog_answerer.h"

#include "table/core/wide_text.h"
#include "window/win32/choices_panel.h"
#include "window/win32/file_dialog.h"
#include "window/win32/results_window.h"

#include <commctrl.h>
#include <dlgs.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <utility>

// The buffer has one place more than the length for the terminator. GetWindowTextW returns the
// count without it, so the second resize drops it, and an empty text ends up with size 0.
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
// Sixty polls of 50 ms make about three seconds of patience.
constexpr UINT pollMs = 50;
constexpr int pollsBeforeGivingUp = 60;

// A timer callback is given no pointer of the caller's, so the living answerer is found here.
DialogAnswerer* current = nullptr;

std::wstring classOf(HWND window) {
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    return name;
}

// A modal dialog disables its owner, so the results window is passed over while one of its dialogs
// is up. Message boxes and file dialogs share the system class #32770.
BOOL CALLBACK collectDialog(HWND window, LPARAM found) {
    if (::IsWindowVisible(window) && ::IsWindowEnabled(window) &&
        (classOf(window) == L"#32770" || classOf(window) == L"TResultsWindow"))
        reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    return TRUE;
}

// The list's titles, then its rows as it draws them.
std::vector<std::vector<std::wstring>> listed(HWND list) {
    // With 250 rows, rows 0 to 99 and row 249 are read, giving 102 entries with the titles. With
    // exactly 100 rows no last row is added, as it is already there.
    constexpr int mostRows = 100;
    const HWND header = ListView_GetHeader(list);
    const int columns = static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    // Entry 0 holds the titles and exists even when the list has no columns.
    std::vector<std::vector<std::wstring>> rows(1);
    for (int column = 0; column < columns; ++column) {
        wchar_t title[256] = {};
        HDITEMW item{};
        item.mask = HDI_TEXT;
        item.pszText = title;
        item.cchTextMax = 256;
        ::SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(column),
                       reinterpret_cast<LPARAM>(&item));
        rows[0].emplace_back(title);
    }
    const int count = ListView_GetItemCount(list);
    std::vector<int> shown;
    for (int row = 0; row < std::min(count, mostRows); ++row)
        shown.push_back(row);
    if (count > mostRows)
        shown.push_back(count - 1);
    for (const int row : shown) {
        std::vector<std::wstring>& cells = rows.emplace_back();
        for (int column = 0; column < columns; ++column) {
            wchar_t text[256] = {};
            ListView_GetItemText(list, row, column, text, 256);
            cells.emplace_back(text);
        }
    }
    return rows;
}

// Whether the suspicious values listed show their lines: the first row's line is a number.
bool valueLinesShown(HWND results) {
    const HWND list = ::GetDlgItem(results, calvane::TResultsWindow::outliersId);
    wchar_t line[32] = {};
    ListView_GetItemText(list, 0, 0, line, 32);
    // An empty list counts as ready, since it has no line to wait for. A first cell that is blank
    // or starts with a question mark does not.
    return ListView_GetItemCount(list) == 0 || (line[0] != L'?' && line[0] != L'\0');
}

// A key as the system posts it to the control that has the focus, Alt held for a character.
void post(HWND window, UINT message, WPARAM key) {
    // Keys go to the focused control when it lies inside the window, otherwise to the window
    // itself. Bit 29 of the parameter tells that Alt is down.
    const HWND focus = ::GetFocus();
    const HWND target = focus != nullptr && ::IsChild(window, focus) ? focus : window;
    ::PostMessageW(target, message, key, message == WM_SYSCHAR ? LPARAM{1} << 29 : 0);
}

// The file dialog's file name box: the edit of its combo box, or the edit itself in the older
// layout; the first edit found otherwise.
HWND fileNameBox(HWND dialog) {
    // The combo box is tried before the plain edit, and a control that exists but is hidden is
    // passed over.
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
            // FALSE ends the enumeration, so the first visible edit is kept.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&edit));
    return edit;
}

// Buttons nested in other children count too, as the enumeration goes down to all descendants.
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

// Posts the message a clicked button would send its dialog, so the dialog closes after the timer
// callback is done.
void press(HWND dialog, int id) {
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

} // namespace

// A timer without a window ignores the number asked for and returns its own, which has to be kept
// for KillTimer. It fires only when this thread dispatches messages, so setting the pointer after
// it is soon enough.
DialogAnswerer::DialogAnswerer(std::vector<std::optional<std::wstring>> fileAnswers,
                               std::vector<ResultsAction> resultsActions)
    : m_fileAnswers(std::move(fileAnswers)), m_resultsActions(std::move(resultsActions)),
      m_timer(::SetTimer(nullptr, 0, pollMs, poll)) {
    current = this;
}

DialogAnswerer::~DialogAnswerer() {
    ::KillTimer(nullptr, m_timer);
    // KillTimer does not take back a tick already in the queue. Clearing the pointer makes poll
    // ignore it.
    current = nullptr;
}

void CALLBACK DialogAnswerer::poll(HWND, UINT, UINT_PTR, DWORD) {
    if (current == nullptr)
        return;
    // The list is complete before the first answer, so windows that change during an answer do not
    // disturb the enumeration.
    std::vector<HWND> dialogs;
    ::EnumThreadWindows(::GetCurrentThreadId(), collectDialog, reinterpret_cast<LPARAM>(&dialogs));
    for (HWND dialog : dialogs)
        current->answer(dialog);
}

// Adds one entry to each of the results window's records before taking one action, so the same
// index in summaries, rowCounts, summarySizes, values and chartHeights speaks of the same moment.
// Everything is read before the action changes it.
void DialogAnswerer::act(HWND results) {
    seen.push_back(calvane::utf8Text(textOf(results)));
    const HWND summary = ::GetDlgItem(results, calvane::TResultsWindow::summaryId);
    summaries.push_back(listed(summary));
    rowCounts.push_back(ListView_GetItemCount(summary));
    RECT place{};
    ::GetWindowRect(summary, &place);
    summarySizes.push_back({place.right - place.left, place.bottom - place.top});
    values.push_back(listed(::GetDlgItem(results, calvane::TResultsWindow::outliersId)));
    SCROLLINFO range{};
    range.cbSize = sizeof range;
    range.fMask = SIF_RANGE;
    ::GetScrollInfo(::GetDlgItem(results, calvane::TResultsWindow::chartId), SB_VERT, &range);
    // A scroll range includes its last position: from 0 to 499 means 500 pixels.
    chartHeights.push_back(range.nMax + 1);
    ResultsAction action = ResultsAction::Escape;
    if (!m_resultsActions.empty()) {
        action = m_resultsActions.front();
        m_resultsActions.erase(m_resultsActions.begin());
    }
    switch (action) {
    case ResultsAction::Save:
        post(results, WM_SYSCHAR, L'e');
        break;
    case ResultsAction::Escape:
        post(results, WM_KEYDOWN, VK_ESCAPE);
        break;
    case ResultsAction::CloseBox:
        ::PostMessageW(results, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    // The waiting was done in answer. Here the point is only to have recorded the lists.
    case ResultsAction::WaitForValueLines:
        break;
    case ResultsAction::Enlarge: {
        RECT frame{};
        ::GetWindowRect(results, &frame);
        ::SetWindowPos(results, nullptr, 0, 0, frame.right - frame.left + 200,
                       frame.bottom - frame.top + 100, SWP_NOMOVE | SWP_NOZORDER);
        break;
    }
    case ResultsAction::RecomputeWithEveryStatistic: {
        const HWND statistics = ::GetDlgItem(results, calvane::TResultsWindow::choicesId +
                                                          calvane::TChoicesPanel::Statistics);
        // The ticks are sent and take effect at once, so they are in place before the posted Alt+R
        // is read.
        for (int row = 0; row < ListView_GetItemCount(statistics); ++row)
            ListView_SetCheckState(statistics, row, TRUE);
        post(results, WM_SYSCHAR, L'r');
        break;
    }
    // Sheets are counted from 0, so 1 is the second.
    case ResultsAction::RecomputeWithTheSecondSheet:
        ::SendMessageW(::GetDlgItem(results, calvane::TResultsWindow::choicesId +
                                                 calvane::TChoicesPanel::Sheet),
                       CB_SETCURSEL, 1, 0);
        post(results, WM_SYSCHAR, L'r');
        break;
    }
}

void DialogAnswerer::answer(HWND window) {
    // The results window is acted on again each time it is back from its dialogs.
    // The results window takes its next action each time it is back from the dialogs of the last
    // one: the key posted is read before the next poll. Once they run out, Escape.
    if (classOf(window) == L"TResultsWindow") {
        // While waiting for lines, polls 1 to 59 return and the 60th acts anyway, recording what
        // is there. Without actions left, the first poll posts Escape. If the window is still
        // found at the 60th, a line is added to seen and the window is told to close, which
        // happens once because the count is compared for equality.
        if (!m_resultsActions.empty()) {
            if (m_resultsActions.front() == ResultsAction::WaitForValueLines &&
                !valueLinesShown(window) && ++m_pollsSinceLastAction < pollsBeforeGivingUp)
                return;
            act(window);
            m_pollsSinceLastAction = 0;
        } else if (m_pollsSinceLastAction++ == 0) {
            act(window);
        } else if (m_pollsSinceLastAction == pollsBeforeGivingUp) {
            // Escape did nothing: the test fails, rather than wait forever.
            seen.emplace_back("(the results window stayed open)");
            ::PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return;
    }
    // A closed window's handle may come back for a later one.
    std::erase_if(m_answered, [](HWND answered) { return !::IsWindow(answered); });
    // A handle already in the set was answered at an earlier poll and may still be closing.
    // Answering it twice would use up an answer meant for the next dialog.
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
        // Stays empty both when the answers have run out and when the next one is a deliberate
        // cancel.
        std::optional<std::wstring> answer;
        if (!m_fileAnswers.empty()) {
            answer = m_fileAnswers.front();
            m_fileAnswers.erase(m_fileAnswers.begin());
        }
        // Dialogs without types add nothing to shownTypes or chosenTypes, so those two keep step
        // with each other but not always with shownFiles.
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
            // Read before fileType changes the selection, so it is the dialog's own choice.
            chosenTypes.push_back(static_cast<int>(::SendMessageW(types, CB_GETCURSEL, 0, 0)));
            // Chosen as the mouse does: the dialog hears of the new selection, and of its end.
            if (fileType) {
                ::SendMessageW(types, CB_SETCURSEL, static_cast<WPARAM>(*fileType), 0);
                // CB_SETCURSEL notifies nobody by itself. These are sent, not posted, so the
                // dialog has dealt with the new type before the file name is typed.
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
    // A box without the text control still adds an empty line, so seen keeps one line per window.
    seen.push_back(calvane::utf8Text(text ? textOf(text) : L""));
    const HWND icon = ::GetDlgItem(window, messageIconId);
    boxes.push_back({textOf(window), icon != nullptr && ::IsWindowVisible(icon) != FALSE,
                     countButtons(window)});
    press(window, IDOK);
}
