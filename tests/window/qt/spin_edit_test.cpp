// The number boxes: how their text reads as a value, what typing, pasting, the arrow keys and
// the arrow buttons do to it, and the clamping when the focus leaves.

#include "window/qt/integer_text.h"
#include "window/qt/spin_edit.h"
#include "window/run/format_settings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTest>
#include <QTestData>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#include <Qt>
#include <QtTest>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

namespace {

// Counts the beeps instead of sounding them.
class CountingSpinEdit : public calvane::TSpinEdit {
  public:
    using calvane::TSpinEdit::TSpinEdit;
    // A Host is built for one data row and the counter starts at zero, so the count compared at
    // the end covers that row's keys alone.
    int beeps = 0;

  protected:
    // The box calls this hook for a character it will not take. Replacing it without calling the
    // base keeps the tests silent, and the counter shows one call per refused key: typing "a$x"
    // gives 3.
    void refuseCharacter() override { ++beeps; }
};

// A window with a number box (1..1000) and another control to move the focus to.
struct Host {
    QWidget window;
    // The window is the parent of both controls and deletes them when the Host goes out of scope,
    // so plain pointers are enough here. The box starts at 5, the number many rows below fall back
    // to.
    CountingSpinEdit* box = new CountingSpinEdit(&window, 1, 1000, 5);
    // Created after the box, so it follows the box in the tab order and Shift+Tab from here enters
    // the box.
    QLineEdit* other = new QLineEdit(&window);

    Host() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(other);
        // Activation completes later, through the event loop. Tests that depend on the focus must
        // therefore wait with qWaitForWindowActive before they move it.
        window.show();
        window.activateWindow();
    }
    // Looks the button up by its object name among the box's descendants. A name that matches
    // nothing gives null, so the names used here must stay the same as those the box sets.
    QToolButton* arrow(const char* name) const {
        return box->findChild<QToolButton*>(QLatin1StringView(name));
    }
};

} // namespace

class SpinEditTest : public QObject {
    Q_OBJECT
  private slots:
    // The separator is shared by the whole process. Setting it to the comma once, before the first
    // test, lets the rows expect "," to be accepted and "." refused whatever the machine's
    // regional settings are.
    void initTestCase() { calvane::FormatSettings.decimalSeparator = U','; }

    void readsIntegers_data();
    void readsIntegers();
    void edits_data();
    void edits();
    void clampsWhenTheFocusLeaves_data();
    void clampsWhenTheFocusLeaves();
    void selectsAllOnlyWhenEnteredByKeyboard();
    void arrowsTakeTheFocusAndOnlyTheLeftButton();
};

// In rows where "reads" is false the value 0 is only a filler; the test does not compare it.
void SpinEditTest::readsIntegers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<int>("value");
    const int max = std::numeric_limits<std::int32_t>::max();
    const int min = std::numeric_limits<std::int32_t>::min();
    QTest::newRow("decimal") << "42" << true << 42;
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("leading zeros") << "007" << true << 7;
    QTest::newRow("leading blanks and plus") << "   +7" << true << 7;
    QTest::newRow("minus") << "-7" << true << -7;
    QTest::newRow("dollar hexadecimal") << "$1F" << true << 31;
    QTest::newRow("x hexadecimal") << "x1f" << true << 31;
    QTest::newRow("X hexadecimal") << "X1F" << true << 31;
    QTest::newRow("0x hexadecimal") << "0x10" << true << 16;
    QTest::newRow("0X hexadecimal") << "0X10" << true << 16;
    // The sign stands before the prefix and applies to the whole number: $10 is 16, so -$10 is
    // -16. A sign after the prefix is refused further down.
    QTest::newRow("signed hexadecimal") << "-$10" << true << -16;
    QTest::newRow("largest") << "2147483647" << true << max;
    // The magnitude 2147483648 does not fit a positive 32-bit integer, so reading the digits first
    // and negating afterwards in 32 bits would overflow on this row.
    QTest::newRow("smallest") << "-2147483648" << true << min;
    // Eight hexadecimal digits may fill all 32 bits, and the top bit then makes the number
    // negative. Decimal text gets no such treatment: 2147483648 is refused below.
    QTest::newRow("hexadecimal is a 32-bit pattern") << "$FFFFFFFF" << true << -1;
    // Nine digits, yet the value is 1: the limit is on the value and not on the number of digits.
    QTest::newRow("hexadecimal leading zeros") << "$000000001" << true << 1;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blanks only") << "   " << false << 0;
    QTest::newRow("sign only") << "+" << false << 0;
    QTest::newRow("prefix only") << "0x" << false << 0;
    QTest::newRow("blank after sign") << "- 7" << false << 0;
    QTest::newRow("tab is not a blank") << "\t7" << false << 0;
    QTest::newRow("trailing blank") << "7 " << false << 0;
    QTest::newRow("decimal separator") << "5,5" << false << 0;
    QTest::newRow("hexadecimal digit without prefix") << "1F" << false << 0;
    QTest::newRow("sign after prefix") << "$-1" << false << 0;
    QTest::newRow("above 32 bits") << "2147483648" << false << 0;
    QTest::newRow("below 32 bits") << "-2147483649" << false << 0;
    QTest::newRow("hexadecimal above 32 bits") << "$100000000" << false << 0;
    // This is the Arabic-Indic digit seven. Unicode-aware digit tests such as QChar::isDigit
    // accept it, so the reader has to compare with the ASCII digits.
    QTest::newRow("non-ASCII digit") << QString::fromUtf8("\u0667") << false << 0;
}

void SpinEditTest::readsIntegers() {
    QFETCH(QString, text);
    QFETCH(bool, reads);
    QFETCH(int, value);
    const std::optional<std::int32_t> read = calvane::integerFromText(text);
    QCOMPARE(read.has_value(), reads);
    // Dereferencing an empty optional is undefined, so the value is looked at only in rows that
    // expect one. A mismatch has already left the function at the comparison above.
    if (reads)
        QCOMPARE(*read, value);
}

void SpinEditTest::edits_data() {
    // From the start text, with the cursor at its end: paste (Ctrl+V), type, press one key,
    // then click an arrow button (a positive count for the up arrow, negative for the down one).
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("arrowClicks");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("beeps");
    // Zero means that no key is pressed; edits() tests for it before sending the key.
    const int none = 0;
    // clang-format off
    // Columns: start, pasted, typed, key, arrow clicks; then the text, Value and beeps.
    QTest::newRow("digit typed")                 << "5"          << ""    << "0"    << none                   << 0  << "50"    << 50    << 0;
    // The limit of 1000 does not apply while the user types: both the text and Value go to 10000,
    // and only a step or the loss of focus brings the number back.
    QTest::newRow("no clamping while typing")    << "1000"       << ""    << "0"    << none                   << 0  << "10000" << 10000 << 0;
    // The characters are accepted one by one, but "-,5+" reads as no integer. The 5 in the value
    // column is the number the box was built with, not the digit typed.
    QTest::newRow("signs and decimal separator") << ""           << ""    << "-,5+" << none                   << 0  << "-,5+"  << 5     << 0;
    QTest::newRow("letters refused")             << "5"          << ""    << "a$x"  << none                   << 0  << "5"     << 5     << 3;
    // The full stop is refused with one beep and the 5 after it is still taken, hence "55".
    QTest::newRow("other decimal point refused") << "5"          << ""    << ".5"   << none                   << 0  << "55"    << 55    << 1;
    QTest::newRow("blank refused")               << "5"          << ""    << " "    << none                   << 0  << "5"     << 5     << 1;
    QTest::newRow("Enter refused")               << "5"          << ""    << ""     << int(Qt::Key_Return)    << 0  << "5"     << 5     << 1;
    QTest::newRow("keypad Enter refused")        << "5"          << ""    << ""     << int(Qt::Key_Enter)     << 0  << "5"     << 5     << 1;
    QTest::newRow("Backspace")                   << "52"         << ""    << ""     << int(Qt::Key_Backspace) << 0  << "5"     << 5     << 0;
    // The filter works on typed characters only, so a paste gets through without a beep. As "abc"
    // is not a number, Value stays at the initial 5.
    QTest::newRow("paste not filtered")          << ""           << "abc" << ""     << none                   << 0  << "abc"   << 5     << 0;
    QTest::newRow("pasted hexadecimal")          << ""           << "$1F" << ""     << none                   << 0  << "$1F"   << 31    << 0;
    QTest::newRow("Up")                          << "5"          << ""    << ""     << int(Qt::Key_Up)        << 0  << "6"     << 6     << 0;
    QTest::newRow("Down")                        << "5"          << ""    << ""     << int(Qt::Key_Down)      << 0  << "4"     << 4     << 0;
    QTest::newRow("Up at maximum")               << "1000"       << ""    << ""     << int(Qt::Key_Up)        << 0  << "1000"  << 1000  << 0;
    QTest::newRow("Down at minimum")             << "1"          << ""    << ""     << int(Qt::Key_Down)      << 0  << "1"     << 1     << 0;
    // An empty box steps from the last number it held: 5 + 1 = 6.
    QTest::newRow("Up in empty box")             << ""           << ""    << ""     << int(Qt::Key_Up)        << 0  << "6"     << 6     << 0;
    // Typing the comma makes "12,", which does not read, so the step starts from the remembered 12
    // and gives 13.
    QTest::newRow("Up after a bad text")         << "12"         << ""    << ","    << int(Qt::Key_Up)        << 0  << "13"    << 13    << 0;
    // The step comes first and the clamping second: 1500 - 1 = 1499, which is cut to 1000.
    QTest::newRow("Down above maximum")          << "1500"       << ""    << ""     << int(Qt::Key_Down)      << 0  << "1000"  << 1000  << 0;
    // The text $10 is 16, and the result of a step is written in decimal: 17.
    QTest::newRow("Up from hexadecimal")         << "$10"        << ""    << ""     << int(Qt::Key_Up)        << 0  << "17"    << 17    << 0;
    // One more would overflow 32 bits and could wrap to a negative number, which would be clamped
    // to 1. The expected 1000 shows that the step must not wrap.
    QTest::newRow("Up from the largest integer") << "2147483647" << ""    << ""     << int(Qt::Key_Up)        << 0  << "1000"  << 1000  << 0;
    QTest::newRow("up arrow")                    << "5"          << ""    << ""     << none                   << 1  << "6"     << 6     << 0;
    QTest::newRow("down arrow twice")            << "5"          << ""    << ""     << none                   << -2 << "3"     << 3     << 0;
    QTest::newRow("up arrow at maximum")         << "1000"       << ""    << ""     << none                   << 1  << "1000"  << 1000  << 0;
    // From -4 the step down gives -5, which is raised to the minimum of 1.
    QTest::newRow("down arrow below minimum")    << "-4"         << ""    << ""     << none                   << -1 << "1"     << 1     << 0;
    // clang-format on
}

// The keys are sent straight to the box, so this test need not wait for the window to become
// active.
void SpinEditTest::edits() {
    QFETCH(QString, start);
    QFETCH(QString, pasted);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(int, arrowClicks);
    Host host;
    // QLineEdit puts the cursor at the end after setText, so what is pasted or typed next is
    // appended.
    host.box->setText(start);
    if (!pasted.isEmpty()) {
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(host.box, Qt::Key_V, Qt::ControlModifier);
    }
    QTest::keyClicks(host.box, typed);
    if (key != 0)
        QTest::keyClick(host.box, Qt::Key(key));
    // With a count of zero this picks the down arrow, but the loop below then does not click it.
    QToolButton* arrow = host.arrow(arrowClicks > 0 ? "UpButton" : "DownButton");
    for (int click = 0; click < std::abs(arrowClicks); ++click)
        QTest::mouseClick(arrow, Qt::LeftButton);

    QTEST(host.box->text(), "text");
    // The cast gives the comparison the same type as the int column; QTEST does not compile with
    // two different types.
    QTEST(int(host.box->Value()), "value");
    QTEST(host.box->beeps, "beeps");
}

void SpinEditTest::clampsWhenTheFocusLeaves_data() {
    // The box shows "5", then the number typed, then the text it holds when the focus leaves.
    QTest::addColumn<QString>("typed");
    // "text" is set directly after the typing, so it can hold what the keyboard filter would
    // refuse, such as "$FFF".
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("left");
    // clang-format off
    QTest::newRow("above maximum")                  << ""    << "1500"        << "1000";
    QTest::newRow("zero")                           << ""    << "0"           << "1";
    QTest::newRow("negative")                       << ""    << "-4"          << "1";
    // $FFF is 4095, so it is read as a number first and then cut to the maximum.
    QTest::newRow("hexadecimal above maximum")      << ""    << "$FFF"        << "1000";
    QTest::newRow("within range stays")             << ""    << "42"          << "42";
    // Any other way of writing a number becomes the decimal text of the number a run uses.
    QTest::newRow("dollar hexadecimal")             << ""    << "$10"         << "16";
    QTest::newRow("0x hexadecimal")                 << ""    << "0x10"        << "16";
    QTest::newRow("plus sign")                      << ""    << "+9"          << "9";
    // A leading zero does not mean octal: "010" is ten, not eight.
    QTest::newRow("leading zero")                   << ""    << "010"         << "10";
    QTest::newRow("leading zeros")                  << ""    << "007"         << "7";
    // A text that does not read as an integer goes back to the last number the box held.
    QTest::newRow("empty goes back")                << ""    << ""            << "5";
    QTest::newRow("decimal number goes back")       << ""    << "5,5"         << "5";
    // Too large for 32 bits, this text counts as unreadable and not as a large number, so the box
    // returns to 5 instead of going to 1000.
    QTest::newRow("beyond 32 bits goes back")       << ""    << "99999999999" << "5";
    QTest::newRow("back to the number typed")       << "12"  << "12,"         << "12";
    // The last number held is 1500, remembered as it was typed. It is clamped only when it is put
    // back, which gives 1000.
    QTest::newRow("back within the limits")         << "1500"<< "1500,"       << "1000";
    // clang-format on
}

void SpinEditTest::clampsWhenTheFocusLeaves() {
    QFETCH(QString, typed);
    QFETCH(QString, text);
    Host host;
    // Qt delivers focus events only within the active window. Without this wait the box might not
    // receive the loss of focus that triggers the clamping.
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    host.box->setFocus(Qt::TabFocusReason);
    if (!typed.isEmpty()) {
        // The typed number must replace the initial 5; without the selection it could be added to
        // it.
        host.box->selectAll();
        QTest::keyClicks(host.box, typed);
    }
    host.box->setText(text);
    // Shows that setting the text changes nothing by itself, so the result below comes from
    // leaving the box.
    QCOMPARE(host.box->text(), text);
    host.other->setFocus(Qt::TabFocusReason);
    QTEST(host.box->text(), "left");
}

// Enters the box twice, by Shift+Tab and by a mouse click. Only the first may select the text, so
// that a click can place the cursor.
void SpinEditTest::selectsAllOnlyWhenEnteredByKeyboard() {
    Host host;
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    host.other->setFocus();
    // Qt reports Shift+Tab as the separate key Backtab, not as Tab with a modifier.
    QTest::keyClick(host.other, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(host.box->hasFocus());
    QCOMPARE(host.box->selectedText(), QStringLiteral("5"));

    // The focus must leave the box again, or the click below would not be an entry at all.
    host.other->setFocus();
    QTest::mouseClick(host.box, Qt::LeftButton, {}, QPoint(4, host.box->height() / 2));
    QVERIFY(host.box->hasFocus());
    QVERIFY(!host.box->hasSelectedText());
}

void SpinEditTest::arrowsTakeTheFocusAndOnlyTheLeftButton() {
    Host host;
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    host.other->setFocus();
    QTest::mouseClick(host.arrow("UpButton"), Qt::RightButton);
    QTest::mouseClick(host.arrow("UpButton"), Qt::MiddleButton);
    QCOMPARE(host.box->text(), QStringLiteral("5"));

    // Press and release are sent separately to show what happens at which moment: the press takes
    // the focus and leaves the number alone, the release makes the step.
    QTest::mousePress(host.arrow("UpButton"), Qt::LeftButton);
    QVERIFY(host.box->hasFocus());
    QCOMPARE(host.box->text(), QStringLiteral("5"));
    QTest::mouseRelease(host.arrow("UpButton"), Qt::LeftButton);
    QCOMPARE(host.box->text(), QStringLiteral("6"));
}

QTEST_MAIN(SpinEditTest)
#include "spin_edit_test.moc"
#include "table/table_options.h"
