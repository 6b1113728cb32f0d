// A whole run from the Windows window's button, with the system's own dialogs and message boxes
// answered as a user would: what the user is shown, in order, and what ends up on disk.

#include "dialog_answerer.h"
#include "run_cases.h"

#include "table/core/table_error.h"
#include "table/core/wide_text.h"
#include "table/table_options.h"
#include "window/run/format_settings.h"
#include "window/win32/file_dialog.h"
#include "window/win32/form1.h"
#include "window/win32/spin_edit.h"

#include "support/case_name.h"
#include "support/file_bytes.h"
#include "support/table_fixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Answers = std::vector<std::optional<std::wstring>>;
using calvane::testing::openDialog;
using calvane::testing::RunCase;
using calvane::testing::saveDialog;

const std::string& goodSummary = calvane::testing::runSummary;

std::string error(const std::string& message) {
    return calvane::testing::errorBox(message);
}

using calvane::testing::bytesIfAny;
using calvane::testing::writeBytes;

// Every test has a folder of its own with the tables in it, and a fresh window.
class WindowsRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        calvane::FormatSettings.decimalSeparator = U',';
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        m_root = fs::temp_directory_path() /
                 ("calvane-run-" + std::to_string(::GetCurrentProcessId()) + "-" + name);
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        calvane::testing::writeRunFolder(m_root);
        m_form = std::make_unique<TForm1>();
        m_form->SpinEdit1->setText(L"2");
        m_form->SpinEdit2->setText(L"4");
        m_form->Show(SW_SHOWNORMAL);
    }
    void TearDown() override {
        m_form.reset();
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    fs::path in(const std::wstring& name) const { return m_root / name; }
    std::wstring inText(const std::wstring& name) const { return in(name).wstring(); }

    void click() { ::SendMessageW(m_form->Button1, BM_CLICK, 0, 0); }

    fs::path m_root;
    std::unique_ptr<TForm1> m_form;
};

class WindowsRunCases : public WindowsRunTest, public ::testing::WithParamInterface<RunCase> {};

const std::vector<std::string> succeeded{openDialog, calvane::testing::savingNoticeText, saveDialog,
                                         calvane::testing::successText};

TEST_P(WindowsRunCases, ShowsWhatItShouldAndWritesWhatItShould) {
    const RunCase& run = GetParam();
    if (run.before)
        writeBytes(in(L"out.csv"), *run.before);
    Answers answers;
    for (const auto& name : run.answers)
        answers.push_back(
            name ? std::optional(calvane::wideText(calvane::testing::pathIn(m_root, *name)))
                 : std::nullopt);

    m_form->SpinEdit1->setText(std::to_wstring(run.speciesColumn));
    m_form->SpinEdit2->setText(std::to_wstring(run.firstMeasureColumn));
    DialogAnswerer user(answers);
    click();

    EXPECT_EQ(user.seen, calvane::testing::expectedSeen(run, m_root));
    EXPECT_EQ(bytesIfAny(in(L"out.csv")), run.written);
    EXPECT_FALSE(fs::exists(in(L"no-folder")));
    // Every box is the program's: its title, one OK button, no icon.
    for (const DialogAnswerer::BoxLook& box : user.boxes) {
        EXPECT_EQ(box.caption, L"Calvane_window_windows_tests");
        EXPECT_FALSE(box.icon);
        EXPECT_EQ(box.buttons, 1);
    }
    // The window is idle and ready again.
    EXPECT_TRUE(::IsWindowEnabled(m_form->Handle));
}

INSTANTIATE_TEST_SUITE_P(Runs, WindowsRunCases, ::testing::ValuesIn(calvane::testing::runCases()),
                         calvane::testing::caseName<RunCase>);

TEST_F(WindowsRunTest, DialogsOpenOnTheLastConfirmedPaths) {
    {
        DialogAnswerer user({inText(L"table.csv"), inText(L"out.csv")});
        click();
        ASSERT_EQ(user.shownFiles.size(), 2u);
        EXPECT_EQ(user.shownFiles[1], L"Output.csv");
    }
    {
        DialogAnswerer user({inText(L"table.csv"), std::nullopt});
        click();
        ASSERT_EQ(user.shownFiles.size(), 2u);
        EXPECT_EQ(user.shownFiles[0], L"table.csv");
        EXPECT_EQ(user.shownFiles[1], L"out.csv");
    }
    {
        // A failed run still remembers the input it was given.
        DialogAnswerer user({inText(L"short.csv")});
        click();
    }
    {
        DialogAnswerer user({std::nullopt});
        click();
        EXPECT_EQ(user.shownFiles, std::vector<std::wstring>{L"short.csv"});
    }
    EXPECT_EQ(m_form->SaveDialog1->FileName(), inText(L"out.csv"));
    EXPECT_EQ(m_form->OpenDialog1->FileName(), inText(L"short.csv"));
}

struct SaveTypeCase {
    std::string name;
    std::optional<int> type;
    std::wstring typed;
    std::wstring saved;
    std::string start;
};

class WindowsSaveTypeTest : public WindowsRunTest,
                            public ::testing::WithParamInterface<SaveTypeCase> {};

TEST_P(WindowsSaveTypeTest, TheChosenTypeWritesItsFile) {
    DialogAnswerer user({inText(L"table.csv"), inText(GetParam().typed)});
    user.fileType = GetParam().type;
    click();
    ASSERT_EQ(user.shownTypes.size(), 1u);
    EXPECT_EQ(user.shownTypes[0],
              (std::vector<std::wstring>{L"Fichier CSV (*.csv)", L"Classeur Excel (*.xlsx)",
                                         L"Classeur OpenDocument (*.ods)"}));
    EXPECT_EQ(user.chosenTypes, std::vector<int>{0});
    const std::optional<std::string> written = bytesIfAny(in(GetParam().saved));
    ASSERT_TRUE(written.has_value()) << calvane::utf8Text(m_form->SaveDialog1->FileName());
    EXPECT_EQ(written->substr(0, GetParam().start.size()), GetParam().start);
    EXPECT_EQ(m_form->SaveDialog1->FileName(), inText(GetParam().saved));
}

INSTANTIATE_TEST_SUITE_P(Types, WindowsSaveTypeTest,
                         ::testing::Values(SaveTypeCase{"Csv", std::nullopt, L"out", L"out.csv",
                                                        goodSummary.substr(0, 20)},
                                           SaveTypeCase{"Xlsx", 1, L"out", L"out.xlsx",
                                                        std::string("PK\x03\x04", 4)},
                                           SaveTypeCase{"OdsOverCsv", 2, L"out.csv", L"out.ods",
                                                        std::string("PK\x03\x04", 4)}),
                         calvane::testing::caseName<SaveTypeCase>);

struct KeyCase {
    std::string name;
    WPARAM key;
    BYTE modifier; // a key held down, 0 for none
    bool runs;
};

class WindowsButtonKeys : public WindowsRunTest, public ::testing::WithParamInterface<KeyCase> {};

// The message loop's keyboard handling sees the key as it comes from the system.
TEST_P(WindowsButtonKeys, PressTheButtonOrNot) {
    const KeyCase& key = GetParam();
    ::SetForegroundWindow(m_form->Handle);
    ::SetFocus(m_form->Button1);
    ASSERT_EQ(::GetFocus(), m_form->Button1);
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    if (key.modifier != 0)
        keys[key.modifier] = 0x80;
    ::SetKeyboardState(keys);
    DialogAnswerer user({std::nullopt});
    for (UINT message : {WM_KEYDOWN, WM_CHAR, WM_KEYUP}) {
        MSG msg{m_form->Button1,
                message,
                message == WM_CHAR ? (key.key == VK_SPACE ? L' ' : L'\r') : key.key,
                0,
                0,
                {}};
        if (!m_form->handleKeyboard(msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    if (key.modifier != 0)
        keys[key.modifier] = 0;
    ::SetKeyboardState(keys);
    EXPECT_EQ(user.seen,
              key.runs ? std::vector<std::string>{openDialog} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Keys, WindowsButtonKeys,
                         ::testing::Values(KeyCase{"Space", VK_SPACE, 0, true},
                                           KeyCase{"Enter", VK_RETURN, 0, true},
                                           KeyCase{"ShiftEnter", VK_RETURN, VK_SHIFT, false},
                                           KeyCase{"CtrlEnter", VK_RETURN, VK_CONTROL, false}),
                         calvane::testing::caseName<KeyCase>);

TEST_F(WindowsRunTest, BoxLeftForTheButtonIsClampedFirst) {
    // Column 1500 is taken as 1000, past the end of every line.
    ::SetForegroundWindow(m_form->Handle);
    ::SetFocus(m_form->SpinEdit1->Handle());
    m_form->SpinEdit1->setText(L"1500");
    ::SetFocus(m_form->Button1);
    DialogAnswerer user({inText(L"table.csv")});
    click();
    EXPECT_EQ(m_form->SpinEdit1->text(), L"1000");
    EXPECT_EQ(user.seen, (std::vector<std::string>{
                             openDialog, error(calvane::listIndexOutOfBoundsMessage(999) +
                                               "\nligne 2 : la colonne 1000 de l'espèce est "
                                               "demandée, la ligne a 5 colonnes")}));
}

// What the user does with the check box before pressing the button: each action toggles it.
enum class BoxAction { AltS, Click };

struct BoxCase {
    std::string name;
    std::vector<BoxAction> actions;
    std::string written;
};

class WindowsDetailedStatistics : public WindowsRunTest,
                                  public ::testing::WithParamInterface<BoxCase> {};

TEST_P(WindowsDetailedStatistics, TickedBoxWritesEveryStatistic) {
    ::SetForegroundWindow(m_form->Handle);
    ::SetFocus(m_form->Button1);
    for (BoxAction action : GetParam().actions) {
        if (action == BoxAction::AltS) {
            MSG altS{m_form->Button1, WM_SYSCHAR, L's', LPARAM{1} << 29, 0, {}};
            EXPECT_TRUE(m_form->handleKeyboard(altS));
        } else {
            ::SendMessageW(m_form->CheckBox1, BM_CLICK, 0, 0);
        }
    }
    DialogAnswerer user({inText(L"table.csv"), inText(L"out.csv")});
    click();
    EXPECT_EQ(user.seen, succeeded);
    EXPECT_EQ(bytesIfAny(in(L"out.csv")), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Box, WindowsDetailedStatistics,
    ::testing::Values(
        BoxCase{"LeftUnticked", {}, goodSummary},
        BoxCase{"TickedWithTheMouse", {BoxAction::Click}, calvane::testing::pinusDetailedSummary()},
        BoxCase{"TickedWithAltS", {BoxAction::AltS}, calvane::testing::pinusDetailedSummary()},
        BoxCase{"TickedAndUnticked", {BoxAction::AltS, BoxAction::Click}, goodSummary}),
    calvane::testing::caseName<BoxCase>);

// A text that reads as no integer goes back to the box's last number before the run uses it,
// also when the button is pressed with the focus still in the box.
TEST_F(WindowsRunTest, UnreadableBoxGoesBackBeforeTheRun) {
    for (const std::wstring text : {L"2,", L"", L"abc"}) {
        SCOPED_TRACE(calvane::utf8Text(text));
        fs::remove(in(L"out.csv"));
        m_form->SpinEdit1->setText(L"2");
        ::SetForegroundWindow(m_form->Handle);
        ::SetFocus(m_form->SpinEdit1->Handle());
        m_form->SpinEdit1->setText(text);
        DialogAnswerer user({inText(L"table.csv"), inText(L"out.csv")});
        ::SendMessageW(m_form->Handle, WM_COMMAND, MAKEWPARAM(0, BN_CLICKED),
                       reinterpret_cast<LPARAM>(m_form->Button1));
        EXPECT_EQ(m_form->SpinEdit1->text(), L"2");
        EXPECT_EQ(user.seen, succeeded);
        EXPECT_EQ(bytesIfAny(in(L"out.csv")), goodSummary);
    }
}

} // namespace
