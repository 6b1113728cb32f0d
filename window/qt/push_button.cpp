/*
 * Turns Enter into a click on the focused button and leaves the other keys to QPushButton.
 */
#include "window/qt/push_button.h"

#include <QFlags>
#include <QKeyEvent>
#include <Qt>

namespace calvane {

void TButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad modifier is left out because the keypad's Enter carries it.
    const auto chording = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    if (enter && !(event->modifiers() & chording)) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

} // namespace calvane
