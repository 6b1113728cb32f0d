#pragma once

#include <QObject>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace calvane {

// A push button that the keyboard presses as the system's buttons are pressed: Space, as every
// Qt button, and also Enter (main or keypad) without Shift, Ctrl or Alt while it has the focus,
// even though it is not a window's default button.
class TButton : public QPushButton {
    Q_OBJECT
  public:
    using QPushButton::QPushButton;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace calvane
