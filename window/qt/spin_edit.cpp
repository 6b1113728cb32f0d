#include "window/qt/spin_edit.h"

#include "table/table_options.h"
#include "window/qt/integer_text.h"
#include "window/run/format_settings.h"

#include <QApplication>
#include <QConstOverload>
#include <QFlags>
#include <QKeyEvent>
#include <QList>
#include <QString>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <string_view>

namespace calvane {

namespace {

constexpr int arrowWidth = 15;
constexpr int arrowRepeatDelayMs = 400;
constexpr int arrowRepeatIntervalMs = 100;

bool isAcceptedCharacter(char32_t character) {
    return calvane::isAcceptedCharacter(character, FormatSettings.decimalSeparator);
}

} // namespace

TSpinEdit::TSpinEdit(QWidget* parent, std::int32_t minValue, std::int32_t maxValue,
                     std::int32_t value)
    : QLineEdit(parent), NumberBox({minValue, maxValue}, value),
      m_up(makeArrow("UpButton", Qt::UpArrow, +1)),
      m_down(makeArrow("DownButton", Qt::DownArrow, -1)) {
    setTextMargins(0, 0, arrowWidth, 0);
    connect(this, &QLineEdit::textChanged, this, [this] { boxTextChanged(); });
    setValue(value);
}

QToolButton* TSpinEdit::makeArrow(const char* name, Qt::ArrowType arrow, int direction) {
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1StringView(name));
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    // A press on an arrow puts the focus into the box: Qt gives it to the nearest ancestor that
    // takes the focus on a click. Only the left button steps; the others must not reach the
    // text box either, where the middle button would paste and the right one open the edit menu.
    button->setAttribute(Qt::WA_NoMousePropagation);
    button->setContextMenuPolicy(Qt::PreventContextMenu);
    button->setAutoRepeat(true);
    button->setAutoRepeatDelay(arrowRepeatDelayMs);
    button->setAutoRepeatInterval(arrowRepeatIntervalMs);
    connect(button, &QToolButton::clicked, this, [this, direction] { step(direction); });
    return button;
}

std::u16string TSpinEdit::boxText() const {
    return std::u16string(utf16Text(text()));
}

void TSpinEdit::setBoxText(const std::u16string& text) {
    setText(QString::fromStdU16String(text));
}

bool TSpinEdit::acceptsTyped(const QKeyEvent& event) const {
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        return false;
    // Shortcuts are not typing; nor is Delete, though X11 gives it the text DEL.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier) ||
        event.key() == Qt::Key_Delete)
        return true;
    const QList<uint> typed = event.text().toUcs4();
    return std::all_of(typed.begin(), typed.end(),
                       [](uint character) { return isAcceptedCharacter(character); });
}

void TSpinEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up)
        step(+1);
    else if (event->key() == Qt::Key_Down)
        step(-1);
    else if (!acceptsTyped(*event)) {
        refuseCharacter();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TSpinEdit::refuseCharacter() {
    QApplication::beep();
}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
    // Only a move to another control of the window checks the value, not a switch of windows.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        settle();
    QLineEdit::focusOutEvent(event);
}

void TSpinEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int left = width() - frame - arrowWidth;
    const int inner = height() - 2 * frame;
    m_up->setGeometry(left, frame, arrowWidth, inner / 2);
    m_down->setGeometry(left, frame + inner / 2, arrowWidth, inner - inner / 2);
}

} // namespace calvane
