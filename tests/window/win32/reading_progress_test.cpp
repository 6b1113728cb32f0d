// Long readings from the Windows window: the progress dialog, the window that goes on painting
// but takes no input, cancelling, closing the window or ending the session during a reading,
// and short readings that look as they always did. Slow input is a table of some hundreds of
// megabytes, which takes seconds to read: the file dialog under test turns a pipe's path into a
// file's.

#include "dialog_answerer.h"
#include "run_cases.h"

#include "table/table_options.h"
#include "window/run/format_settings.h"
#include "window/win32/form1.h"
#include "window/win32/progress_dialog.h"
#include "window/win32/spin_edit.h"

#include "support/case_name.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <string.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using calvane::TProgressDialog;

const std::string header = "Id;Taxon;Lieu;Longueur;Largeur aile\r\n";
// Fed again and again: the mean stays exactly 5 however many times it comes.
const std::string lines = "1;Pinus;A;4;2\r\n2;Pinus;B;6;2\r\n";
const std::string summary = "Espece;Longueur;\"Largeur aile\"\r\n"
                            "\"Pinus (Minimum)\";4;2\r\n"
                            "\"Pinus (Maximum)\";6;2\r\n"
                            "\"Pinus (Moyenne)\";5;2\r\n";
const std::string openDialog = "OpenDialog1";
const std::vector<std::string> succeeded{openDialog, calvane::testing::savingNoticeText,
                                         "SaveDialog1", calvane::testing::successText};

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

HWND progressDialog() {
    return ::FindWindowW(L"TProgressDialog", nullptr);
}

// Watches the progress dialogs of this thread: how many times one was shown, what the last one
// looked like as it went, and, once one is up, runs an action on it, once, from the message
// loop as a user's action would come.
class ProgressWatcher {
  public:
    explicit ProgressWatcher(std::function<void(HWND)> onShown = {})
        : m_onShown(std::move(onShown)),
          m_hook(::SetWindowsHookExW(WH_CALLWNDPROC, watch, nullptr, ::GetCurrentThreadId())),
          m_timer(::SetTimer(nullptr, 0, 20, poll)) {
        current = this;
    }
    ~ProgressWatcher() {
        ::KillTimer(nullptr, m_timer);
        ::UnhookWindowsHookEx(m_hook);
        current = nullptr;
    }
    ProgressWatcher(const ProgressWatcher&) = delete;
    ProgressWatcher& operator=(const ProgressWatcher&) = delete;

    int shown = 0;
    // The label, whether « Annuler » was enabled, and the bar's position as the last dialog shown
    // was destroyed (the save's, which a short save never shows, is left out).
    std::wstring lastLabel;
    bool lastButtonEnabled = false;
    LRESULT lastBarPosition = 0;

  private:
    static LRESULT CALLBACK watch(int code, WPARAM wParam, LPARAM lParam) {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && current != nullptr && call->hwnd == progressDialog()) {
            if (call->message == WM_SHOWWINDOW && call->wParam != FALSE) {
                ++current->shown;
                current->m_shownDialog = call->hwnd;
            }
            if (call->message == WM_DESTROY && call->hwnd == current->m_shownDialog) {
                current->lastLabel = textOf(::GetDlgItem(call->hwnd, TProgressDialog::labelId));
                current->lastButtonEnabled =
                    ::IsWindowEnabled(::GetDlgItem(call->hwnd, TProgressDialog::cancelId));
                current->lastBarPosition = ::SendMessageW(
                    ::GetDlgItem(call->hwnd, TProgressDialog::barId), PBM_GETPOS, 0, 0);
            }
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static void CALLBACK poll(HWND, UINT, UINT_PTR, DWORD) {
        if (current == nullptr || !current->m_onShown)
            return;
        const HWND dialog = progressDialog();
        if (dialog == nullptr || !::IsWindowVisible(dialog))
            return;
        const auto action = std::move(current->m_onShown);
        current->m_onShown = nullptr;
        action(dialog);
    }

    static inline ProgressWatcher* current = nullptr;
    std::function<void(HWND)> m_onShown;
    HWND m_shownDialog = nullptr;
    HHOOK m_hook;
    UINT_PTR m_timer;
};

// Every test has a fresh window and a folder of its own; the big table is written once.
class WindowsReadingTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        bigTableFolder = new calvane::testing::ScratchFolder;
        std::ofstream file(big(), std::ios::binary);
        file << header;
        // About 900 megabytes: over a second of reading on any machine these tests run on, now
        // that a reading hands its threads few pieces (300 took under half a second).
        const std::string batch = repeated(lines, 10000);
        for (int i = 0; i < 3000; ++i)
            file << batch;
    }
    static void TearDownTestSuite() {
        delete bigTableFolder;
        bigTableFolder = nullptr;
    }

    void SetUp() override {
        calvane::FormatSettings.decimalSeparator = U',';
        m_form = std::make_unique<TForm1>();
        m_form->SpinEdit1->setText(L"2");
        m_form->SpinEdit2->setText(L"4");
        m_form->Show(SW_SHOWNORMAL);
    }
    void TearDown() override { m_form.reset(); }

    static fs::path big() { return fs::path(bigTableFolder->path()) / L"big.csv"; }
    fs::path in(const wchar_t* name) const { return fs::path(m_folder.path()) / name; }
    // out.csv, or nothing when there is none.
    std::optional<std::string> written() const {
        return calvane::testing::bytesIfAny(in(L"out.csv"));
    }
    void click() { ::SendMessageW(m_form->Button1, BM_CLICK, 0, 0); }

    static inline calvane::testing::ScratchFolder* bigTableFolder = nullptr;
    const calvane::testing::ScratchFolder m_folder;
    std::unique_ptr<TForm1> m_form;
};

// A key pressed and released, as the system posts it to the window with the focus.
void typeKey(HWND focus, WPARAM key, wchar_t character) {
    ::PostMessageW(focus, WM_KEYDOWN, key, 1);
    ::PostMessageW(focus, WM_CHAR, character, 1);
    ::PostMessageW(focus, WM_KEYUP, key, 0xC0000001);
}

POINT centre(HWND window) {
    RECT place{};
    ::GetWindowRect(window, &place);
    return {(place.left + place.right) / 2, (place.top + place.bottom) / 2};
}

TEST_F(WindowsReadingTest, SlowReadingShowsTheDialogWhileTheWindowPaints) {
    const HWND form = m_form->Handle;
    std::wstring caption, label, button;
    bool owned = false, sameFont = false, focusOnCancel = false, formEnabled = true;
    POINT dialogCentre{}, formCentre{};
    std::atomic<bool> answered = false, painted = false;
    std::thread painter;
    ProgressWatcher watcher([&](HWND dialog) {
        caption = textOf(dialog);
        label = textOf(::GetDlgItem(dialog, TProgressDialog::labelId));
        button = textOf(::GetDlgItem(dialog, TProgressDialog::cancelId));
        owned = ::GetWindow(dialog, GW_OWNER) == form;
        focusOnCancel = ::GetFocus() == ::GetDlgItem(dialog, TProgressDialog::cancelId);
        sameFont = ::SendMessageW(::GetDlgItem(dialog, TProgressDialog::labelId), WM_GETFONT, 0,
                                  0) == ::SendMessageW(m_form->Button1, WM_GETFONT, 0, 0);
        dialogCentre = centre(dialog);
        formCentre = centre(form);
        formEnabled = ::IsWindowEnabled(form) != FALSE;
        // From another thread, as the system sees the window: it answers at once, and a part
        // that needs painting is painted, while the engine still reads.
        painter = std::thread([&answered, &painted, form] {
            DWORD_PTR result = 0;
            answered =
                ::SendMessageTimeoutW(form, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result) != 0;
            ::InvalidateRect(form, nullptr, TRUE);
            std::this_thread::sleep_for(300ms);
            painted = ::GetUpdateRect(form, nullptr, FALSE) == FALSE;
        });
    });
    DialogAnswerer user({big().wstring(), in(L"out.csv").wstring()});
    click();
    if (painter.joinable())
        painter.join();

    EXPECT_EQ(watcher.shown, 1);
    EXPECT_EQ(caption, L"Lecture en cours");
    EXPECT_EQ(label, L"Lecture de big.csv\u2026");
    EXPECT_EQ(button, L"Annuler");
    EXPECT_TRUE(owned);
    EXPECT_TRUE(sameFont);
    EXPECT_TRUE(focusOnCancel);
    EXPECT_NEAR(dialogCentre.x, formCentre.x, 1);
    EXPECT_NEAR(dialogCentre.y, formCentre.y, 1);
    EXPECT_FALSE(formEnabled);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(painted);
    EXPECT_GT(watcher.lastBarPosition, 0);
    EXPECT_EQ(user.seen, succeeded);
    EXPECT_EQ(written(), summary);
    EXPECT_EQ(progressDialog(), nullptr);
    EXPECT_TRUE(::IsWindowEnabled(form));
}

struct CancelCase {
    std::string name;
    std::function<void(HWND dialog)> cancel;
};

class WindowsReadingCancel : public WindowsReadingTest,
                             public ::testing::WithParamInterface<CancelCase> {};

TEST_P(WindowsReadingCancel, EndsTheRunWithoutATrace) {
    {
        ProgressWatcher watcher(GetParam().cancel);
        DialogAnswerer user({big().wstring(), in(L"out.csv").wstring()});
        click();

        EXPECT_EQ(watcher.shown, 1);
        EXPECT_EQ(watcher.lastLabel, L"Annulation\u2026");
        EXPECT_FALSE(watcher.lastButtonEnabled);
        EXPECT_EQ(user.seen, std::vector<std::string>{openDialog});
        EXPECT_EQ(written(), std::nullopt);
        EXPECT_EQ(progressDialog(), nullptr);
        EXPECT_TRUE(::IsWindowEnabled(m_form->Handle));
    }
    // Ready for the next run, which opens on the input of the cancelled one.
    calvane::testing::writeBytes(in(L"table.csv"), header + lines);
    DialogAnswerer user({in(L"table.csv").wstring(), in(L"out.csv").wstring()});
    click();
    EXPECT_EQ(user.shownFiles.at(0), L"big.csv");
    EXPECT_EQ(user.seen, succeeded);
    EXPECT_EQ(written(), summary);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WindowsReadingCancel,
    ::testing::Values(
        CancelCase{"EscapePressed", [](HWND) { typeKey(::GetFocus(), VK_ESCAPE, 0x1B); }},
        CancelCase{"SpacePressed", [](HWND) { typeKey(::GetFocus(), VK_SPACE, L' '); }},
        CancelCase{"AnnulerClicked",
                   [](HWND dialog) {
                       ::SendMessageW(::GetDlgItem(dialog, TProgressDialog::cancelId), BM_CLICK, 0,
                                      0);
                   }},
        CancelCase{"DialogClosed",
                   [](HWND dialog) { ::PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }}),
    calvane::testing::caseName<CancelCase>);

TEST_F(WindowsReadingTest, EnterDoesNotCancel) {
    // On « Annuler », which has the focus.
    ProgressWatcher watcher([](HWND) { typeKey(::GetFocus(), VK_RETURN, L'\r'); });
    DialogAnswerer user({big().wstring(), in(L"out.csv").wstring()});
    click();
    EXPECT_EQ(watcher.lastLabel, L"Lecture de big.csv\u2026");
    EXPECT_EQ(user.seen, succeeded);
    EXPECT_EQ(written(), summary);
}

// What ends the program's life during a reading: the run stops, writes nothing, leaves no dialog
// behind, and the program can end.
struct EndingCase {
    std::string name;
    std::function<void(HWND form)> end;
    bool windowClosed;
    WPARAM exitCode; // of the WM_QUIT left for the program's loop
    // Whether the engine has let go of the table by the time the window has answered.
    bool engineStoppedAtOnce;
};

// Whether the file can be opened by one who shares it with nobody: no one else has it open.
bool nobodyHasOpen(const std::wstring& path) {
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(file);
    return true;
}

class WindowsReadingEnding : public WindowsReadingTest,
                             public ::testing::WithParamInterface<EndingCase> {};

TEST_P(WindowsReadingEnding, StopsTheRunAndLetsTheProgramEnd) {
    const EndingCase& ending = GetParam();
    const HWND form = m_form->Handle;
    bool stoppedAtOnce = false;
    ProgressWatcher watcher([&](HWND) {
        ending.end(form);
        stoppedAtOnce = nobodyHasOpen(big().wstring());
    });
    DialogAnswerer user({big().wstring(), in(L"out.csv").wstring()});
    click();

    if (ending.engineStoppedAtOnce) {
        EXPECT_TRUE(stoppedAtOnce);
    }
    EXPECT_EQ(watcher.shown, 1);
    EXPECT_EQ(user.seen, std::vector<std::string>{openDialog});
    EXPECT_EQ(written(), std::nullopt);
    EXPECT_EQ(progressDialog(), nullptr);
    EXPECT_EQ(::IsWindow(form) == FALSE, ending.windowClosed);
    MSG quit{};
    ASSERT_TRUE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, ending.exitCode);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WindowsReadingEnding,
    ::testing::Values(
        EndingCase{"WindowClosed", [](HWND form) { ::PostMessageW(form, WM_CLOSE, 0, 0); }, true, 0,
                   false},
        EndingCase{"SessionEnded",
                   [](HWND form) {
                       ::SendMessageW(form, WM_QUERYENDSESSION, 0, 0);
                       ::SendMessageW(form, WM_ENDSESSION, TRUE, 0);
                   },
                   true, 0, true},
        EndingCase{"QuitPosted", [](HWND) { ::PostQuitMessage(3); }, false, 3, false}),
    calvane::testing::caseName<EndingCase>);

TEST_F(WindowsReadingTest, ShortReadingNeverShowsTheDialog) {
    // Some thousands of lines, read in a few milliseconds.
    calvane::testing::writeBytes(in(L"short.csv"), header + repeated(lines, 10000));
    ::SetForegroundWindow(m_form->Handle);
    ::SetFocus(m_form->Button1);
    ProgressWatcher watcher;
    DialogAnswerer user({in(L"short.csv").wstring(), in(L"out.csv").wstring()});
    click();

    EXPECT_EQ(watcher.shown, 0);
    EXPECT_EQ(user.seen, succeeded);
    EXPECT_EQ(written(), summary);
    // The focus is back on the button, ready for the next run.
    EXPECT_EQ(::GetFocus(), m_form->Button1);
}

struct BarCase {
    std::string name;
    std::optional<std::uint64_t> total; // nothing for a pipe, whose size is unknown
    std::uint64_t done;
    bool busy;
    int position;
};

class WindowsProgressBar : public WindowsReadingTest,
                           public ::testing::WithParamInterface<BarCase> {};

TEST_P(WindowsProgressBar, ShowsTheShareRead) {
    const BarCase& bar = GetParam();
    TProgressDialog dialog(
        m_form->Handle, reinterpret_cast<HFONT>(::SendMessageW(m_form->Button1, WM_GETFONT, 0, 0)),
        L"table.csv", bar.total);
    dialog.setBytesDone(bar.done);
    const HWND control = ::GetDlgItem(dialog.Handle(), TProgressDialog::barId);
    EXPECT_EQ((::GetWindowLongW(control, GWL_STYLE) & PBS_MARQUEE) != 0, bar.busy);
    if (!bar.busy) {
        EXPECT_EQ(::SendMessageW(control, PBM_GETRANGE, FALSE, 0), 1000);
        EXPECT_EQ(::SendMessageW(control, PBM_GETPOS, 0, 0), bar.position);
    }
}

INSTANTIATE_TEST_SUITE_P(Shares, WindowsProgressBar,
                         ::testing::Values(BarCase{"AQuarter", 2000, 500, false, 250},
                                           BarCase{"HalfOfAFilePastTheIntRange", 10'000'000'000,
                                                   5'000'000'000, false, 500},
                                           BarCase{"AFileThatGrew", 1000, 1500, false, 1000},
                                           BarCase{"APipeIsBusy", std::nullopt, 500, true, 0},
                                           BarCase{"AnEmptyFileIsBusy", 0, 0, true, 0}),
                         calvane::testing::caseName<BarCase>);

} // namespace
