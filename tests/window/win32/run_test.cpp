// A whole run from the Windows window's button, with the system's own dialogs and message boxes
// answered as a user would: what the user is shown, in order, and what ends up on disk.

#include "dialog_answerer.h"
#include "run_cases.h"

#include "cli/run_cli.h"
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
#include "support/user_files.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ranges>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Answers = std::vector<std::optional<std::wstring>>;
using calvane::testing::openDialog;
using calvane::testing::RunCase;
using calvane::testing::saveDialog;

// What table.csv gives with the species in column 2 and the measures from column 4, the choices
// SetUp makes.
const std::string& goodSummary = calvane::testing::runSummary;

std::string error(const std::string& message) {
    return calvane::testing::errorBox(message);
}

using calvane::testing::bytesIfAny;
using calvane::testing::writeBytes;

// Every test has a folder of its own with the tables in it, and a fresh window.
class WindowsRunTest : public ::testing::Test {
  protected:
    // The decimal separator is a global that every table read and written here depends on, so it
    // is set again before each test. The window comes last and is new each time, because its file
    // dialogs remember paths from one run to the next.
    void SetUp() override {
        calvane::FormatSettings.decimalSeparator = U',';
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A parameterised test's name holds a slash, which would make a folder inside a folder:
        // "PressTheButtonOrNot/Space" becomes "PressTheButtonOrNot-Space". The process number in
        // front keeps two runs of the tests at the same time apart.
        std::replace(name.begin(), name.end(), '/', '-');
        m_root = fs::temp_directory_path() /
                 ("calvane-run-" + std::to_string(::GetCurrentProcessId()) + "-" + name);
        // Process numbers come round again, so a folder of the same name may be left from an
        // earlier run; an old out.csv in it would pass for this test's output.
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        calvane::testing::writeRunFolder(m_root);
        m_form = std::make_unique<TForm1>();
        m_form->SpinEdit1->setText(L"2");
        m_form->SpinEdit2->setText(L"4");
        m_form->Show(SW_SHOWNORMAL);
    }
    // The window goes before the folder it worked in. The error code overload keeps a file that
    // cannot be deleted from throwing out of the teardown.
    void TearDown() override {
        m_form.reset();
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    fs::path in(const std::wstring& name) const { return m_root / name; }
    std::wstring inText(const std::wstring& name) const { return in(name).wstring(); }

    // Sent, not posted: the call returns once the button's handler has, with its dialogs and boxes
    // all answered. That is why a DialogAnswerer must exist before the click, and why results can
    // be checked right after it.
    void click() { ::SendMessageW(m_form->Button1, BM_CLICK, 0, 0); }
    void clickButton2() { ::SendMessageW(m_form->Button2, BM_CLICK, 0, 0); }
    // Turns a case's file names into full paths in this test's folder, in the order the dialogs
    // ask for them. An answer of nothing stays nothing: it stands for a dialog that is cancelled,
    // not for an empty path.
    Answers answersOf(const RunCase& run) const {
        Answers answers;
        for (const auto& name : run.answers)
            answers.push_back(
                name ? std::optional(calvane::wideText(calvane::testing::pathIn(m_root, *name)))
                     : std::nullopt);
        return answers;
    }

    fs::path m_root;
    std::unique_ptr<TForm1> m_form;
};

// The same cases feed two tests, one through Button1 and one through Button2, so a case added to
// the list must hold for both.
class WindowsRunCases : public WindowsRunTest, public ::testing::WithParamInterface<RunCase> {};

// The full order of a run that succeeds through Button1. Comparing the whole list also catches a
// box too many or one out of place.
const std::vector<std::string> succeeded{openDialog, calvane::testing::savingNoticeText, saveDialog,
                                         calvane::testing::successText};

// An out.csv put there beforehand shows whether a run replaces it or leaves it alone. The file is
// compared as an optional, so a case that writes nothing requires that there be no file, which
// differs from an empty one.
TEST_P(WindowsRunCases, ShowsWhatItShouldAndWritesWhatItShould) {
    const RunCase& run = GetParam();
    if (run.before)
        writeBytes(in(L"out.csv"), *run.before);
    m_form->SpinEdit1->setText(std::to_wstring(run.speciesColumn));
    m_form->SpinEdit2->setText(std::to_wstring(run.firstMeasureColumn));
    DialogAnswerer user(answersOf(run));
    click();

    EXPECT_EQ(user.seen, calvane::testing::expectedSeen(run, m_root));
    EXPECT_EQ(bytesIfAny(in(L"out.csv")), run.written);
    // Checked in all cases: whatever path the user gives, a run must not create this folder.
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

// Covers both tests of WindowsRunCases, also the one defined further down: GoogleTest pairs tests
// with cases at startup, not at this line.
INSTANTIATE_TEST_SUITE_P(Runs, WindowsRunCases, ::testing::ValuesIn(calvane::testing::runCases()),
                         calvane::testing::caseName<RunCase>);

// Four runs on one window, each in a block of its own so that one answerer is gone before the next
// is made. What a dialog opens on in one run is what an earlier run confirmed.
TEST_F(WindowsRunTest, DialogsOpenOnTheLastConfirmedPaths) {
    {
        DialogAnswerer user({inText(L"table.csv"), inText(L"out.csv")});
        click();
        ASSERT_EQ(user.shownFiles.size(), 2u);
        // Nothing has been confirmed yet, so the save dialog proposes its default name.
        EXPECT_EQ(user.shownFiles[1], L"Output.csv");
    }
    {
        // The input is confirmed and the save cancelled. The cancelled dialog must not disturb the
        // remembered out.csv, which is checked again at the end.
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
        // Cancelled at once: this run serves only to read the name the dialog opens on.
        DialogAnswerer user({std::nullopt});
        click();
        EXPECT_EQ(user.shownFiles, std::vector<std::wstring>{L"short.csv"});
    }
    EXPECT_EQ(m_form->SaveDialog1->FileName(), inText(L"out.csv"));
    EXPECT_EQ(m_form->OpenDialog1->FileName(), inText(L"short.csv"));
}

// A file type picked in the save dialog, the name typed there, and the file that must come out of
// the two.
struct SaveTypeCase {
    std::string name;
    // An index into the dialog's list of types, from 0; nothing leaves the type the dialog opened
    // with.
    std::optional<int> type;
    std::wstring typed;
    std::wstring saved;
    // Only the first bytes are compared, enough to tell text from a workbook. Both workbook types
    // are zip archives and begin alike, so between those two it is the saved name that makes the
    // difference.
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
    // 0 also in the cases where the user picks type 1 or 2: this is the type selected when the
    // dialog opens, CSV.
    EXPECT_EQ(user.chosenTypes, std::vector<int>{0});
    const std::optional<std::string> written = bytesIfAny(in(GetParam().saved));
    ASSERT_TRUE(written.has_value()) << calvane::utf8Text(m_form->SaveDialog1->FileName());
    EXPECT_EQ(written->substr(0, GetParam().start.size()), GetParam().start);
    // The dialog's own name follows the chosen type. A missing extension is added, "out" with type
    // 1 giving out.xlsx, and another type's is replaced, "out.csv" with type 2 giving out.ods and
    // not out.csv.ods.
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
    // Whether the key must start a run, seen by the open dialog appearing.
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
    // Messages made by hand do not change the thread's key state, so a held Shift or Ctrl has to
    // be written into it. The high bit, 0x80, marks a key as down.
    if (key.modifier != 0)
        keys[key.modifier] = 0x80;
    ::SetKeyboardState(keys);
    // Cancels the open dialog, so a key that does start a run ends it there.
    DialogAnswerer user({std::nullopt});
    for (UINT message : {WM_KEYDOWN, WM_CHAR, WM_KEYUP}) {
        // WM_CHAR carries a character where the other two carry a virtual key code, hence the
        // choice for the third member.
        MSG msg{m_form->Button1,
                message,
                message == WM_CHAR ? (key.key == VK_SPACE ? L' ' : L'\r') : key.key,
                0,
                0,
                {}};
        // The order of a message loop: the form looks first, and only a message it does not take
        // is translated and dispatched to the button.
        if (!m_form->handleKeyboard(msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    // The key state belongs to the thread and outlives the test; a modifier left down would change
    // what later tests see.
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
    // Written while the box has the focus, so that moving on to the button really leaves the box.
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
    // Carried out in order before the run. Each one toggles the box, so two of them, even of
    // different kinds, bring it back to unticked.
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
            // Alt with a letter arrives as WM_SYSCHAR, with bit 29 of lParam set while Alt is
            // held. The focus is on Button1, so the form itself has to find the control the letter
            // belongs to.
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
        // Otherwise the file of the previous text would satisfy the check even if this run wrote
        // nothing.
        fs::remove(in(L"out.csv"));
        // Gives the box a good number to go back to, before the unreadable text replaces it.
        m_form->SpinEdit1->setText(L"2");
        ::SetForegroundWindow(m_form->Handle);
        ::SetFocus(m_form->SpinEdit1->Handle());
        m_form->SpinEdit1->setText(text);
        // The run is started by sending the form the button's notification directly. A real click
        // would move the focus to the button first, and leaving the box would already have
        // corrected the text.
        DialogAnswerer user({inText(L"table.csv"), inText(L"out.csv")});
        ::SendMessageW(m_form->Handle, WM_COMMAND, MAKEWPARAM(0, BN_CLICKED),
                       reinterpret_cast<LPARAM>(m_form->Button1));
        EXPECT_EQ(m_form->SpinEdit1->text(), L"2");
        EXPECT_EQ(user.seen, succeeded);
        EXPECT_EQ(bytesIfAny(in(L"out.csv")), goodSummary);
    }
}

// The same run through the second button, with « Enregistrer… » in the results window, then
// Escape: the same dialogs and errors, the same bytes on disk, and the results window in place
// of the notice.
TEST_P(WindowsRunCases, Button2SavesWhatButton1Saves) {
    const RunCase& run = GetParam();
    if (run.before)
        writeBytes(in(L"out.csv"), *run.before);
    m_form->SpinEdit1->setText(std::to_wstring(run.speciesColumn));
    m_form->SpinEdit2->setText(std::to_wstring(run.firstMeasureColumn));
    DialogAnswerer user(answersOf(run), {ResultsAction::Save, ResultsAction::Escape});
    clickButton2();

    // Derived from Button1's list. A successful run's open, notice, save, success becomes open,
    // results, save, success, results. A run that fails before the notice never reaches the
    // results window, and its list stays as it is.
    std::vector<std::string> expected = calvane::testing::expectedSeen(run, m_root);
    const auto notice = std::ranges::find_if(expected, [](const std::string& line) {
        return line.starts_with(calvane::testing::savingNoticeText);
    });
    if (notice != expected.end()) {
        // The title has the file's name without its folder. A notice in the list means an input
        // was read, so the first answer is there to be dereferenced.
        const std::string caption = "Résumé - " + fs::path(*run.answers[0]).filename().string();
        // Shown again once the save is over, and closed with Escape.
        *notice = caption;
        // Must come after the assignment through the iterator, since growing the vector may
        // invalidate it.
        expected.push_back(caption);
    }
    // A save dialog cancelled from the results window ends the save without a word.
    if (run.answers.size() > 1 && !run.answers[1])
        std::erase(expected, calvane::testing::successText);
    EXPECT_EQ(user.seen, expected);
    EXPECT_EQ(bytesIfAny(in(L"out.csv")), run.written);
    EXPECT_TRUE(::IsWindowEnabled(m_form->Handle));
}

struct CloseCase {
    std::string name;
    ResultsAction action;
};

class WindowsResultsClosing : public WindowsRunTest,
                              public ::testing::WithParamInterface<CloseCase> {};

TEST_P(WindowsResultsClosing, WritesNothingAndLeavesTheFormReady) {
    // Known content, so that a file written by mistake shows, as does one deleted. The path is
    // also offered as a second answer below, which no dialog must ask for.
    writeBytes(in(L"out.csv"), "old");
    DialogAnswerer user({inText(L"table.csv"), inText(L"out.csv")}, {GetParam().action});
    clickButton2();
    EXPECT_EQ(user.seen, (std::vector<std::string>{openDialog, "Résumé - table.csv"}));
    EXPECT_EQ(bytesIfAny(in(L"out.csv")), "old");
    EXPECT_TRUE(::IsWindowEnabled(m_form->Handle));
    // The next run starts as the first did.
    DialogAnswerer again({std::nullopt});
    clickButton2();
    EXPECT_EQ(again.seen, std::vector<std::string>{openDialog});
}

INSTANTIATE_TEST_SUITE_P(Close, WindowsResultsClosing,
                         ::testing::Values(CloseCase{"Escape", ResultsAction::Escape},
                                           CloseCase{"CloseBox", ResultsAction::CloseBox}),
                         calvane::testing::caseName<CloseCase>);

// The species column and every column from the first measure to the table's last are listed, here
// 2, 4 and 5. Decimals have the comma set in SetUp.
TEST_F(WindowsRunTest, ResultsWindowListsTheSummarysRows) {
    DialogAnswerer user({inText(L"table.csv")});
    clickButton2();
    ASSERT_EQ(user.summaries.size(), 1u);
    // The columns under their numbers in the table, the cells as the summary file has them.
    EXPECT_EQ(user.summaries[0], (std::vector<std::vector<std::wstring>>{
                                     {L"2 = Taxon", L"4 = Longueur", L"5 = Largeur aile"},
                                     {L"Pinus (Minimum)", L"4,9", L"2"},
                                     {L"Pinus (Maximum)", L"5,1", L"2"},
                                     {L"Pinus (Moyenne)", L"5", L"2"}}));
}

// Recomputed with every statistic, the summary saved is the one Button1 saves with the check box
// ticked, and the file dialog is not opened again.
TEST_F(WindowsRunTest, ResultsRecomputedWithOtherChoicesAreSavedAsRead) {
    DialogAnswerer user({inText(L"table.csv"), inText(L"out.csv")},
                        {ResultsAction::RecomputeWithEveryStatistic, ResultsAction::Save});
    clickButton2();
    // The results window is recorded each time it is ready: after the first reading, after the
    // recomputing, and after the save. A single open dialog shows that the input was not asked for
    // again.
    EXPECT_EQ(user.seen, (std::vector<std::string>{
                             openDialog, "Résumé - table.csv", "Résumé - table.csv", saveDialog,
                             calvane::testing::successText, "Résumé - table.csv"}));
    ASSERT_EQ(user.summaries.size(), 3u);
    // One heading row, then one row per statistic of the only species: three by default, eight
    // with every statistic.
    EXPECT_EQ(user.summaries[0].size(), 1u + 3u);
    EXPECT_EQ(user.summaries[1].size(), 1u + 8u);
    EXPECT_EQ(bytesIfAny(in(L"out.csv")), calvane::testing::pinusDetailedSummary());
}

// The workbook's second sheet, picked and recomputed, is saved as the command line saves it; the
// first is read first.
TEST_F(WindowsRunTest, AnotherSheetOfTheWorkbookIsRecomputedAndSavedAsTheCommandLineSavesIt) {
    // The accent in the name also tests the path's way through both routes, as UTF-8 for the
    // command line and as wide text for the dialog.
    const fs::path workbook = in(L"relevés.ods");
    writeBytes(workbook, calvane::testing::userFile("releves-calc.ods"));
    const std::string workbookPath = calvane::utf8Text(workbook.wstring());
    // Sheet 2, species in column 1, measures from column 3: the boxes below are set to the same
    // columns, without which the two files could not be equal.
    const std::vector<std::string> args = {
        "-q",        "--sheet", "2",
        "-s",        "1",       "-m",
        "3",         "-o",      calvane::utf8Text(in(L"cli.csv").wstring()),
        workbookPath};
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(calvane::runCli(args, calvane::FormatSettings, out, err), 0) << err.str();
    const std::optional<std::string> fromCli = bytesIfAny(in(L"cli.csv"));
    ASSERT_TRUE(fromCli.has_value());
    // Checks the reference before anything is compared with it: the species is there, with its ê
    // as the single byte EA and not as UTF-8.
    EXPECT_NE(fromCli->find("Fr\xEAne"), std::string::npos);

    m_form->SpinEdit1->setText(L"1");
    m_form->SpinEdit2->setText(L"3");
    DialogAnswerer user({workbook.wstring(), inText(L"out.csv")},
                        {ResultsAction::RecomputeWithTheSecondSheet, ResultsAction::Save});
    clickButton2();
    ASSERT_EQ(user.summaries.size(), 3u);
    ASSERT_GE(user.summaries[1].size(), 2u);
    // Summary 1 is the one after the recomputing, and its row 1 the first below the headings.
    EXPECT_EQ(user.summaries[1][1].front(), L"Hêtre (Minimum)");
    EXPECT_EQ(bytesIfAny(in(L"out.csv")), fromCli);
}

// A list in virtual mode: as many rows as the summary has, the last one made when the list asks.
TEST_F(WindowsRunTest, ResultsWindowListsTwentyThousandSpeciesOfNineteenMeasures) {
    constexpr int species = 20000;
    std::string table = "Id;Taxon";
    for (int measure = 1; measure <= 19; ++measure)
        table.append(";m").append(std::to_string(measure));
    table.append("\r\n");
    // One line per species, so its minimum, maximum and mean are all the same value, and measure n
    // is n everywhere.
    for (int line = 0; line < species; ++line) {
        table.append(std::to_string(line)).append(";s").append(std::to_string(line));
        for (int measure = 1; measure <= 19; ++measure)
            table.append(";").append(std::to_string(measure));
        table.append("\r\n");
    }
    writeBytes(in(L"many.csv"), table);
    // This table has no place column, so its measures start one column earlier than SetUp assumes.
    m_form->SpinEdit2->setText(L"3");
    DialogAnswerer user({inText(L"many.csv")});
    clickButton2();
    // Three rows per species, 60000 in all, without the heading.
    ASSERT_EQ(user.rowCounts, std::vector<int>{3 * species});
    // The answerer reads a sample: the headings, the first 100 rows and the last one.
    ASSERT_EQ(user.summaries[0].size(), 1u + 100u + 1u);
    EXPECT_EQ(user.summaries[0][0].size(), 1u + 19u);
    // Species keep the order of the file. Sorted as text, s9999 would come last instead.
    EXPECT_EQ(user.summaries[0].back()[0], L"s19999 (Moyenne)");
    EXPECT_EQ(user.summaries[0].back()[19], L"19");
}

// A wing of 720 among wings of 72: listed with its line once the file has been read again.
TEST_F(WindowsRunTest, ResultsWindowListsTheSuspiciousValuesWithTheirLines) {
    writeBytes(in(L"wings.csv"), "Id;Taxon;Lieu;Aile\r\n1;Pinus;A;72\r\n2;Pinus;A;71\r\n"
                                 "3;Pinus;B;720\r\n4;Pinus;B;73\r\n5;Pinus;C;72\r\n");
    DialogAnswerer user({inText(L"wings.csv")}, {ResultsAction::WaitForValueLines});
    clickButton2();
    // Listed twice: as the window first shows them, then once the lines are known. The second
    // listing is the one compared.
    ASSERT_EQ(user.values.size(), 2u);
    EXPECT_EQ(
        user.values[1],
        (std::vector<std::vector<std::wstring>>{
            {L"Ligne", L"Colonne", L"Esp\u00E8ce", L"Valeur", L"Barri\u00E8re", L"\u00C9cart"},
            {L"4", L"4 = Aile", L"Pinus", L"720", L"74,5", L"tr\u00E8s \u00E9loign\u00E9e"}}));
}

// The box plots come in pages of as many species as the other window shows, one below the
// other.
TEST_F(WindowsRunTest, BoxPlotsOfManySpeciesArePagedOneBelowTheOther) {
    std::vector<int> heights;
    // Chosen around the page size of 40: 1 and 40 species fill one page, 41 need a second, 100 a
    // third.
    for (const int species : {1, 40, 41, 100}) {
        std::string table = "Id;Taxon;Lieu;Aile\r\n";
        for (int line = 0; line < species; ++line)
            table.append(std::to_string(line))
                .append(";s")
                .append(std::to_string(line))
                .append(";A;7\r\n");
        writeBytes(in(L"species.csv"), table);
        DialogAnswerer user({inText(L"species.csv")});
        clickButton2();
        ASSERT_EQ(user.chartHeights.size(), 1u);
        heights.push_back(user.chartHeights[0]);
    }
    // Without this, heights that are all 0 would satisfy the multiples below. The multiples are
    // relative because a page's height depends on the window.
    ASSERT_GT(heights[0], 0);
    EXPECT_EQ(heights, (std::vector<int>{heights[0], heights[0], 2 * heights[0], 3 * heights[0]}));
}

// The pages take what the window gains when it is made larger; the choices keep their width.
TEST_F(WindowsRunTest, ResultsWindowGivesItsPagesTheRoomItGains) {
    DialogAnswerer user({inText(L"table.csv")}, {ResultsAction::Enlarge});
    clickButton2();
    ASSERT_EQ(user.summarySizes.size(), 2u);
    // Differences rather than sizes, which vary with the system's fonts and borders. The pages
    // must gain the full 200, so none of it may go to the choices beside them.
    EXPECT_EQ(user.summarySizes[1].cx - user.summarySizes[0].cx, 200);
    EXPECT_EQ(user.summarySizes[1].cy - user.summarySizes[0].cy, 100);
}

TEST_F(WindowsRunTest, AltAPressesTheSecondButton) {
    ::SetForegroundWindow(m_form->Handle);
    ::SetFocus(m_form->Button1);
    DialogAnswerer user({std::nullopt});
    MSG altA{m_form->Button1, WM_SYSCHAR, L'a', LPARAM{1} << 29, 0, {}};
    // The button is pressed within this call: the dialog has been shown and cancelled by the time
    // it returns, so the list can be checked at once.
    EXPECT_TRUE(m_form->handleKeyboard(altA));
    EXPECT_EQ(user.seen, std::vector<std::string>{openDialog});
}

} // namespace
