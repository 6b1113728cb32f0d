// A whole run from the Windows window's button, with the system's own dialogs and message boxes
// answered as a user would: what the user is shown, in order, and what ends up on disk.

#include "dialog_answerer.h"

#include "table/core/table_error.h"
#include "table/windows/wide_text.h"
#include "window/run/format_settings.h"
#include "window/run/run_flow.h"
#include "window/win32/form1.h"

#include "support/table_fixture.h"
#include "support/trap_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using Answers = std::vector<std::optional<std::wstring>>;

const std::string goodTable = "Id;Taxon;Lieu;Longueur;Largeur aile\r\n"
                              "1;Pinus;A;5,1;2\r\n"
                              "2;Pinus;C;4,9;\r\n";
const std::string goodSummary = "Espece;Longueur;\"Largeur aile\"\r\n"
                                "\"Pinus (Minimum)\";4,9;2\r\n"
                                "\"Pinus (Maximum)\";5,1;2\r\n"
                                "\"Pinus (Moyenne)\";5;2\r\n";
const std::string decimalTrapTable = "Id;Taxon;Lieu;Longueur;Largeur aile\r\n"
                                     "1;Pinus;A;5.1;2\r\n"
                                     "2;Pinus;C;4,9;\r\n";
const std::string decimalTrapSummary = "Espece;Longueur;\"Largeur aile\"\r\n"
                                       "\"Pinus (Minimum)\";4,9;2\r\n"
                                       "\"Pinus (Maximum)\";4,9;2\r\n"
                                       "\"Pinus (Moyenne)\";4,9;2\r\n";
const std::string decimalTrap =
    "Attention : la colonne « Longueur » a 1 cellule ignorée qui serait un nombre avec le "
    "séparateur décimal « . » (à la ligne 2) ; changez le séparateur décimal de vos réglages "
    "régionaux.";
const std::string twoTrapsTable = "Id;Taxon;Lieu;Longueur;Largeur aile\r\n"
                                  "1;\xC3\x89pic\xC3\xA9\x61;A;5,1;NA\r\n";
const std::string twoTraps =
    "Attention : le fichier, sans marque d'ordre des octets, a été lu en Windows-1252, mais ses "
    "octets sont de l'UTF-8 : les noms d'espèces et de colonnes peuvent être déformés (« Ã© » "
    "pour « é ») ; enregistrez le fichier en UTF-8 avec une marque d'ordre des octets.\r"
    "Attention : la colonne « Largeur aile » ne contient aucun nombre ; son minimum, son maximum "
    "et sa moyenne restent vides dans le résumé.";
const std::string openDialog = "OpenDialog1";
const std::string saveDialog = "SaveDialog1";

std::string error(const std::string& message) {
    return calvane::errorMessage(message);
}

void write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::optional<std::string> read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), {});
}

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
        write(in(L"table.csv"), goodTable);
        write(in(L"short.csv"), "Id;Taxon;Lieu;Longueur\r\n1;Pinus;A;3\r\n2\r\n");
        write(in(L"decimal-trap.csv"), decimalTrapTable);
        write(in(L"two-traps.csv"), twoTrapsTable);
        write(in(L"not-a-folder"), "");
        for (const calvane::testing::TrapTable& table : calvane::testing::trapTables())
            write(in(calvane::wideText(table.name + ".csv")), table.bytes);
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
    std::string inUtf8(const std::wstring& name) const { return calvane::utf8Text(inText(name)); }

    void click() { ::SendMessageW(m_form->Button1, BM_CLICK, 0, 0); }

    fs::path m_root;
    std::unique_ptr<TForm1> m_form;
};

struct RunCase {
    std::string name;
    // File answers, as names in the test's folder; nothing for a cancel.
    std::vector<std::optional<std::wstring>> answers;
    // What the user is shown, with "{table}" standing for the folder's path in a message.
    std::vector<std::string> seen;
    std::optional<std::string> before;  // out.csv before the run
    std::optional<std::string> written; // out.csv after the run
};

class WindowsRunCases : public WindowsRunTest, public ::testing::WithParamInterface<RunCase> {};

const std::vector<std::string> succeeded{openDialog, calvane::savingNotice, saveDialog,
                                         calvane::successMessage};

std::vector<std::string> plus(std::vector<std::string> seen, const std::string& more) {
    seen.push_back(more);
    return seen;
}

// Messages that name a file of the test's folder are made when the folder is known.
enum : char { MissingInput = 1, OutputUnderFile, OutputUnderNothing, ShortLine };

TEST_P(WindowsRunCases, ShowsWhatItShouldAndWritesWhatItShould) {
    const RunCase& run = GetParam();
    if (run.before)
        write(in(L"out.csv"), *run.before);
    Answers answers;
    for (const auto& answer : run.answers)
        answers.push_back(answer ? std::optional(inText(*answer)) : std::nullopt);
    std::vector<std::string> expected;
    for (const std::string& line : run.seen) {
        if (line == std::string(1, MissingInput))
            expected.push_back(error(
                calvane::cannotOpenFileMessage(inUtf8(L"missing.csv"), ERROR_FILE_NOT_FOUND)));
        else if (line == std::string(1, OutputUnderFile))
            expected.push_back(error(calvane::cannotCreateFileMessage(
                inUtf8(L"not-a-folder\\out.csv"), ERROR_PATH_NOT_FOUND)));
        else if (line == std::string(1, OutputUnderNothing))
            expected.push_back(error(calvane::cannotCreateFileMessage(inUtf8(L"no-folder\\out.csv"),
                                                                      ERROR_PATH_NOT_FOUND)));
        else if (line == std::string(1, ShortLine))
            expected.push_back(error(calvane::listIndexOutOfBoundsMessage(1)));
        else
            expected.push_back(line);
    }

    DialogAnswerer user(answers);
    click();

    EXPECT_EQ(user.seen, expected);
    EXPECT_EQ(read(in(L"out.csv")), run.written);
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

const std::string old = "old";

INSTANTIATE_TEST_SUITE_P(
    Run, WindowsRunCases,
    ::testing::Values(
        RunCase{"OpenCancelled", {std::nullopt}, {openDialog}, old, old},
        RunCase{"Saved", {L"table.csv", L"out.csv"}, succeeded, std::nullopt, goodSummary},
        RunCase{"SavedOverAFile", {L"table.csv", L"out.csv"}, succeeded, old, goodSummary},
        RunCase{
            "SavedWithoutExtension", {L"table.csv", L"out"}, succeeded, std::nullopt, goodSummary},
        RunCase{
            "SaveCancelled", {L"table.csv", std::nullopt}, succeeded, std::nullopt, std::nullopt},
        RunCase{"SavedWithATrap",
                {L"decimal-trap.csv", L"out.csv"},
                plus(succeeded, decimalTrap),
                std::nullopt,
                decimalTrapSummary},
        RunCase{"SaveCancelledWithTwoTraps",
                {L"two-traps.csv", std::nullopt},
                plus(succeeded, twoTraps),
                std::nullopt,
                std::nullopt},
        RunCase{"InputMissing",
                {L"missing.csv"},
                {openDialog, std::string(1, MissingInput)},
                std::nullopt,
                std::nullopt},
        RunCase{"DataLineWithoutSpecies",
                {L"short.csv"},
                {openDialog, std::string(1, ShortLine)},
                old,
                old},
        RunCase{"OutputFolderIsAFile",
                {L"table.csv", L"not-a-folder\\out.csv"},
                {openDialog, calvane::savingNotice, saveDialog, std::string(1, OutputUnderFile)},
                std::nullopt,
                std::nullopt},
        RunCase{"OutputFolderMissing",
                {L"table.csv", L"no-folder\\out.csv"},
                {openDialog, calvane::savingNotice, saveDialog, std::string(1, OutputUnderNothing)},
                std::nullopt,
                std::nullopt}),
    calvane::testing::caseName<RunCase>);

// The window reads and writes Windows-1252 whatever code page calvane-cli was given.
std::vector<RunCase> trapRuns() {
    std::vector<RunCase> runs;
    for (const calvane::testing::TrapTable& trap : calvane::testing::trapTables())
        runs.push_back({"TrapTable" + trap.name,
                        {calvane::wideText(trap.name + ".csv"), std::nullopt},
                        trap.window.empty() ? succeeded : plus(succeeded, trap.window),
                        std::nullopt,
                        std::nullopt});
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Traps, WindowsRunCases, ::testing::ValuesIn(trapRuns()),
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
                             openDialog, error(calvane::listIndexOutOfBoundsMessage(999))}));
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
    EXPECT_EQ(read(in(L"out.csv")), GetParam().written);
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
        EXPECT_EQ(read(in(L"out.csv")), goodSummary);
    }
}

} // namespace
