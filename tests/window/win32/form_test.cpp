// The Windows window as laid out, its number boxes' rules through the system's controls, and
// the title of its message boxes.

#include "table/table_options.h"
#include "window/run/application_title.h"
#include "window/run/format_settings.h"
#include "window/win32/form1.h"
#include "window/win32/spin_edit.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

// Reads at most 255 characters and cuts the rest, which is enough for the captions compared here.
std::wstring textOf(HWND window) {
    wchar_t text[256] = {};
    ::GetWindowTextW(window, text, 256);
    return text;
}

// The rectangle comes in screen coordinates. Mapping its two corners to the parent's client area
// makes it independent of where the form stands on the desktop.
RECT placeOf(HWND control) {
    RECT place{};
    ::GetWindowRect(control, &place);
    ::MapWindowPoints(nullptr, ::GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// A control that was never given a font answers with null. GetObjectW then fills nothing in, and
// the zeroed font fails the comparisons.
LOGFONTW fontOf(HWND control) {
    LOGFONTW font{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font,
                 &font);
    return font;
}

class WindowsFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Fixed before the form is shown, whatever the machine's settings, because the cases below
        // type a comma and expect the boxes to take it.
        calvane::FormatSettings.decimalSeparator = U',';
        m_form.Show(SW_SHOWNORMAL);
        ::SetForegroundWindow(m_form.Handle);
    }

    // Types the characters into a box, as the keyboard would send them.
    static void type(calvane::TSpinEdit& box, std::wstring_view characters) {
        ::SetFocus(box.Handle());
        // Sent straight to the box, each character is handled before the next one, with no message
        // loop needed.
        for (wchar_t character : characters)
            ::SendMessageW(box.Handle(), WM_CHAR, character, 0);
    }
    // Pastes the text into a box through the clipboard, as Ctrl+V would: the box does not
    // filter it.
    static void paste(calvane::TSpinEdit& box, const std::wstring& text) {
        ::SetFocus(box.Handle());
        // A failure here leaves only this helper, not the test that called it. The caller
        // therefore checks the box's text before going on.
        ASSERT_TRUE(::OpenClipboard(box.Handle()));
        ::EmptyClipboard();
        // CF_UNICODETEXT ends at a null character, so the terminator is copied too.
        const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
        // The clipboard takes movable memory only, which has to be locked while it is written.
        HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
        std::memcpy(::GlobalLock(copy), text.c_str(), bytes);
        ::GlobalUnlock(copy);
        // Once this succeeds the system owns the memory, so it is not freed here.
        EXPECT_NE(::SetClipboardData(CF_UNICODETEXT, copy), nullptr);
        ::CloseClipboard();
        ::SendMessageW(box.Handle(), WM_PASTE, 0, 0);
    }
    // Only the key press is sent. No character follows it, as nothing here translates messages.
    static void key(calvane::TSpinEdit& box, WPARAM virtualKey) {
        ::SendMessageW(box.Handle(), WM_KEYDOWN, virtualKey, 0);
    }

    // The framework builds a new fixture for every test, so each one starts with a fresh form and
    // its first values.
    TForm1 m_form;
};

// The numbers are pixels at 96 dots per inch and hold at that setting only. A client area starts
// at 0, so its right and bottom are its width and height.
TEST_F(WindowsFormTest, IsLaidOutAtNinetySixDotsPerInch) {
    RECT client{};
    ::GetClientRect(m_form.Handle, &client);
    EXPECT_EQ(client.right, 733);
    EXPECT_EQ(client.bottom, 383);
    // Searching backwards from 0 can only match at the start, so the caption must begin with this
    // word and may go on freely.
    EXPECT_EQ(textOf(m_form.Handle).rfind(L"Calvane", 0), 0u);

    const RECT button = placeOf(m_form.Button1);
    EXPECT_EQ((std::vector<LONG>{button.left, button.top, button.right, button.bottom}),
              (std::vector<LONG>{531, 288, 700, 337}));
    EXPECT_EQ(textOf(m_form.Button1), L"Ouvrir un fichier CSV");
    // The edit and its arrows together fill the box's place.
    const RECT box = placeOf(m_form.SpinEdit1->Handle());
    // The left and top come from the edit, the right and bottom from the arrows: together 121 by
    // 22 pixels.
    const RECT arrows = placeOf(m_form.SpinEdit1->upDown());
    EXPECT_EQ((std::vector<LONG>{box.left, box.top, arrows.right, arrows.bottom}),
              (std::vector<LONG>{199, 232, 320, 254}));
    const RECT box2 = placeOf(m_form.SpinEdit2->Handle());
    EXPECT_EQ((std::vector<LONG>{box2.left, box2.top}), (std::vector<LONG>{251, 285}));
    // Only the corner and the text of each label are checked, not its width or height.
    for (auto [label, left, top, text] :
         {std::tuple{m_form.Label1, 128, 152,
                     L"Format du fichier CSV d'entr\u00E9e : s\u00E9parateur point-virgule"},
          std::tuple{m_form.Label2, 192, 24, L"Rezaroze"},
          std::tuple{m_form.Label3, 24, 235, L"Num\u00E9ro de la colonne de l'esp\u00E8ce : "},
          std::tuple{m_form.Label4, 24, 288,
                     L"Num\u00E9ro de la premi\u00E8re colonne des mesures : "}}) {
        const RECT place = placeOf(label);
        EXPECT_EQ(place.left, left);
        EXPECT_EQ(place.top, top);
        EXPECT_EQ(textOf(label), text);
    }
    // Later cases lean on these first values: stepping up from an emptied first box gives 6, and
    // leaving an emptied second box brings 22 back.
    EXPECT_EQ(textOf(m_form.SpinEdit1->Handle()), L"5");
    EXPECT_EQ(textOf(m_form.SpinEdit2->Handle()), L"22");
    // The check box under the number boxes, wide enough for its text, clear of the button.
    const RECT check = placeOf(m_form.CheckBox1);
    EXPECT_EQ((std::vector<LONG>{check.left, check.top, check.bottom}),
              (std::vector<LONG>{24, 338, 355}));
    // The right edge is held between two bounds rather than to one number: past 300, yet short of
    // the button at 531.
    EXPECT_GT(check.right, 300);
    EXPECT_LT(check.right, button.left);
    EXPECT_EQ(textOf(m_form.CheckBox1), L"&Statistiques d\u00E9taill\u00E9es (effectif, "
                                        L"\u00E9cart-type, m\u00E9diane, quartiles)");
}

// A negative height is the size of the characters without the leading. At 96 dots per inch, 8
// points are 8 × 96 / 72 = 10.67, rounded to 11 pixels, and 36 points are 48.
TEST_F(WindowsFormTest, UsesTahomaEightAndTheTitleInThirtySix) {
    for (HWND control :
         {m_form.Button1, m_form.Label1, m_form.Label3, m_form.Label4, m_form.SpinEdit1->Handle(),
          m_form.SpinEdit2->Handle(), m_form.CheckBox1}) {
        const LOGFONTW font = fontOf(control);
        EXPECT_STREQ(font.lfFaceName, L"Tahoma");
        EXPECT_EQ(font.lfHeight, -11);
    }
    EXPECT_EQ(fontOf(m_form.Label2).lfHeight, -48);
}

TEST_F(WindowsFormTest, TabGoesFromTheButtonThroughTheBoxes) {
    EXPECT_EQ(::GetFocus(), m_form.Button1);
    HWND control = m_form.Button1;
    std::vector<HWND> order;
    // Five steps from the first button lead back to it, which shows both the order and that no
    // other control takes a Tab stop.
    for (int i = 0; i < 5; ++i) {
        control = ::GetNextDlgTabItem(m_form.Handle, control, FALSE);
        order.push_back(control);
    }
    EXPECT_EQ(order, (std::vector<HWND>{m_form.SpinEdit1->Handle(), m_form.SpinEdit2->Handle(),
                                        m_form.CheckBox1, m_form.Button2, m_form.Button1}));
}

// The second button left of the first, as high.
TEST_F(WindowsFormTest, SecondButtonStandsLeftOfTheFirst) {
    // It ends at 524, seven pixels before the first button's 531, and shares its top of 288 and
    // bottom of 337.
    const RECT button = placeOf(m_form.Button2);
    EXPECT_EQ((std::vector<LONG>{button.left, button.top, button.right, button.bottom}),
              (std::vector<LONG>{387, 288, 524, 337}));
    EXPECT_EQ(textOf(m_form.Button2), L"&Aper\u00E7u du r\u00E9sum\u00E9\u2026");
}

TEST_F(WindowsFormTest, DetailedStatisticsBoxStartsUntickedAndTakesItsKeys) {
    // Asks the control each time, so every check sees the state left by the last key.
    const auto ticked = [&] {
        return ::SendMessageW(m_form.CheckBox1, BM_GETCHECK, 0, 0) == BST_CHECKED;
    };
    EXPECT_FALSE(ticked());
    // Alt+S, as the message loop sees it once translated, from the button that has the focus.
    MSG altS{m_form.Button1, WM_SYSCHAR, L's', LPARAM{1} << 29, 0, {}};
    // A true result means the form has used the key up. Alt+S must both turn the tick over and
    // move the focus, and a second press must take the tick away again.
    EXPECT_TRUE(m_form.handleKeyboard(altS));
    EXPECT_TRUE(ticked());
    EXPECT_EQ(::GetFocus(), m_form.CheckBox1);
    EXPECT_TRUE(m_form.handleKeyboard(altS));
    EXPECT_FALSE(ticked());
    // Space on the box, as on every check box; its key code is also its character.
    for (UINT message : {WM_KEYDOWN, WM_CHAR, WM_KEYUP}) {
        MSG space{m_form.CheckBox1, message, WPARAM{VK_SPACE}, 0, 0, {}};
        // What the form does not take is dispatched to the control, as a message loop would do.
        if (!m_form.handleKeyboard(space))
            ::DispatchMessageW(&space);
    }
    // The box was unticked before, so the three messages of one key press must have turned it over
    // an odd number of times.
    EXPECT_TRUE(ticked());
}

// The text and the value are expected apart, because they can differ: a box may show 5,5 while its
// value is still 5.
struct EditCase {
    std::string name;
    std::wstring start;
    std::wstring typed; // characters, then
    int upPresses;      // Up (positive) or Down (negative) arrow keys
    std::wstring shown;
    std::int32_t value;
};

class WindowsSpinEditTest : public WindowsFormTest,
                            public ::testing::WithParamInterface<EditCase> {};

// The caret is put after the starting text, so typed characters are added at its end and Backspace
// takes the last one: 12 becomes 1.
TEST_P(WindowsSpinEditTest, TakesTheNumberBoxesKeys) {
    const EditCase& edit = GetParam();
    calvane::TSpinEdit& box = *m_form.SpinEdit1;
    box.setText(edit.start);
    ::SendMessageW(box.Handle(), EM_SETSEL, edit.start.size(), edit.start.size());
    type(box, edit.typed);
    // The size of upPresses gives how many keys are sent and its sign which arrow: -2 is Down
    // twice.
    for (int i = 0; i < std::abs(edit.upPresses); ++i)
        key(box, edit.upPresses > 0 ? VK_UP : VK_DOWN);
    EXPECT_EQ(box.text(), edit.shown);
    EXPECT_EQ(box.Value(), edit.value);
}

// When the text is not a number, the value stays at the last one read: typing -12+ reads -12, then
// the final sign spoils the text and -12 remains. The arrows step from that value and stop at 1
// and 1000, so 999 with three presses ends at 1000. Typing alone is not limited, hence 1500.
INSTANTIATE_TEST_SUITE_P(
    Keys, WindowsSpinEditTest,
    ::testing::Values(EditCase{"DigitsAndSigns", L"", L"-12+", 0, L"-12+", -12},
                      EditCase{"LettersAndBlanksRefused", L"4", L"a 2.x", 0, L"42", 42},
                      EditCase{"DecimalSeparatorTaken", L"5", L",5", 0, L"5,5", 5},
                      EditCase{"EnterRefused", L"7", L"\r", 0, L"7", 7},
                      EditCase{"BackspaceTaken", L"12", L"\b", 0, L"1", 1},
                      EditCase{"UpInAnEmptyBoxStepsFromTheLastNumber", L"", L"", 1, L"6", 6},
                      EditCase{"UpAfterABadText", L"12", L",", 1, L"13", 13},
                      EditCase{"UpStopsAtAThousand", L"999", L"", 3, L"1000", 1000},
                      EditCase{"DownStopsAtOne", L"2", L"", -2, L"1", 1},
                      EditCase{"TypedValueIsNotClampedUntilLeft", L"", L"1500", 0, L"1500", 1500},
                      EditCase{"HexadecimalReads", L"$1F", L"", 0, L"$1F", 31}),
    calvane::testing::caseName<EditCase>);

struct LeaveCase {
    std::string name;
    std::wstring text;
    bool pasted; // else typed
    std::wstring shown;
    std::int32_t value;
};

class WindowsSpinEditLeaving : public WindowsFormTest,
                               public ::testing::WithParamInterface<LeaveCase> {};

// Leaving the box is what tidies it. The text is checked before the focus moves, so a refused
// character or a failed paste shows up as such and not as a wrong result.
TEST_P(WindowsSpinEditLeaving, ShowsTheNumberARunUsesWhenTheFocusMovesOn) {
    // The box shows "22"; it is emptied, then the text is typed or pasted.
    calvane::TSpinEdit& box = *m_form.SpinEdit2;
    box.setText(L"");
    if (GetParam().pasted)
        paste(box, GetParam().text);
    else
        type(box, GetParam().text);
    ASSERT_EQ(box.text(), GetParam().text);
    ::SetFocus(m_form.Button1);
    EXPECT_EQ(box.text(), GetParam().shown);
    EXPECT_EQ(box.Value(), GetParam().value);
}

// Numbers outside 1 to 1000 go to the nearer end: 1500 gives 1000, and both 0 and -7 give 1. Text
// that is no number gives way to the last one read: 5,5 falls back to 5, typed on the way, while
// pasted letters fall back to 22. Whatever reads is rewritten in plain decimal, so $10 and 0x10
// show 16, and 010 shows 10, not octal 8.
INSTANTIATE_TEST_SUITE_P(
    Leaving, WindowsSpinEditLeaving,
    ::testing::Values(LeaveCase{"Above", L"1500", false, L"1000", 1000},
                      LeaveCase{"Zero", L"0", false, L"1", 1},
                      LeaveCase{"Negative", L"-7", false, L"1", 1},
                      LeaveCase{"NotANumberGoesBack", L"5,5", false, L"5", 5},
                      LeaveCase{"EmptyGoesBack", L"", false, L"22", 22},
                      LeaveCase{"BackToTheNumberTyped", L"30,", false, L"30", 30},
                      LeaveCase{"WithinStays", L"30", false, L"30", 30},
                      LeaveCase{"PlusSignGoes", L"+30", false, L"30", 30},
                      LeaveCase{"PastedDollarHexadecimal", L"$10", true, L"16", 16},
                      LeaveCase{"PastedZeroXHexadecimal", L"0x10", true, L"16", 16},
                      LeaveCase{"PastedPlusSign", L"+9", true, L"9", 9},
                      LeaveCase{"PastedLeadingZero", L"010", true, L"10", 10},
                      LeaveCase{"PastedLetters", L"abc", true, L"22", 22}),
    calvane::testing::caseName<LeaveCase>);

// A quarter of the way down the control is its upper arrow, three quarters its lower one. The box
// goes from 22 to 23, then to 22 and 21, and the focus lands in the edit rather than on the
// arrows.
TEST_F(WindowsFormTest, ArrowButtonsStepAndTakeTheFocus) {
    calvane::TSpinEdit& box = *m_form.SpinEdit2;
    RECT arrows{};
    ::GetClientRect(box.upDown(), &arrows);
    // A click on the upper arrow, then one on the lower arrow, twice.
    const auto click = [&](LONG y) {
        // The horizontal place goes in the low word and the vertical one in the high word, both
        // within the arrows' client area.
        const LPARAM at = MAKELPARAM(arrows.right / 2, y);
        ::SendMessageW(box.upDown(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(box.upDown(), WM_LBUTTONUP, 0, at);
    };
    click(arrows.bottom / 4);
    EXPECT_EQ(box.text(), L"23");
    EXPECT_EQ(::GetFocus(), box.Handle());
    click(arrows.bottom * 3 / 4);
    click(arrows.bottom * 3 / 4);
    EXPECT_EQ(box.text(), L"21");
}

// The rule is shared; these are the paths only Windows has.
struct TitleCase {
    std::string name;
    std::string path;
    std::string title;
};

class TitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleTest, ComesFromTheProgramFilesName) {
    EXPECT_EQ(calvane::titleFromProgramPath(GetParam().path), GetParam().title);
}

// The name starts after the last backslash, slash or drive colon and stops at its first period:
// the period in the folder a.b does not count, and .Setup.exe goes as a whole. Names in capitals
// keep only the first one, accented letters included, so RÉSUMÉ becomes Résumé.
INSTANTIATE_TEST_SUITE_P(
    Titles, TitleTest,
    ::testing::Values(TitleCase{"Project1", "C:\\Program Files\\Calvane\\Project1.exe", "Project1"},
                      TitleCase{"UpperCase", "C:\\Calvane\\CALVANE.EXE", "Calvane"},
                      TitleCase{"FirstPeriodOn", "D:\\a.b\\RÉSUMÉ.Setup.exe", "Résumé"},
                      TitleCase{"DriveWithoutFolder", "C:CALVANE.exe", "Calvane"},
                      TitleCase{"ForwardSlashes", "C:/Calvane/CALVANE.EXE", "Calvane"}),
    calvane::testing::caseName<TitleCase>);

// Only these two commands pass through unchanged. Every other one tried gives a normal window,
// even SW_HIDE, and SW_SHOWMINIMIZED is not treated like SW_SHOWMINNOACTIVE, the one a shortcut
// set to run minimised asks for.
TEST(StartShowCommand, FollowsTheShortcutForMaximisedAndMinimisedOnly) {
    EXPECT_EQ(calvane::startShowCommand(SW_SHOWMAXIMIZED), SW_SHOWMAXIMIZED);
    EXPECT_EQ(calvane::startShowCommand(SW_SHOWMINNOACTIVE), SW_SHOWMINNOACTIVE);
    EXPECT_EQ(calvane::startShowCommand(SW_SHOWDEFAULT), SW_SHOWNORMAL);
    EXPECT_EQ(calvane::startShowCommand(SW_SHOWMINIMIZED), SW_SHOWNORMAL);
    EXPECT_EQ(calvane::startShowCommand(SW_HIDE), SW_SHOWNORMAL);
}

} // namespace
