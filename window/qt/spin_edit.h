#pragma once

#include "window/run/number_box.h"

#include <QAction>
#include <QLineEdit>
#include <QObject>
#include <QWidget>
#include <Qt>

#include <cstdint>
#include <string>

class QToolButton;

namespace calvane {

// A box for a whole number with up and down arrows inside its right edge. The text is the
// truth: Value reads it afresh each time, so a box can hold any text that was pasted or typed
// from the accepted characters, and the limits apply only when the value is stepped or when the
// focus leaves the box for another control; a text that does not read as an integer then goes
// back to the last number it read as (see calvane::NumberBox). The arrows are the children
// "UpButton" and "DownButton".
class TSpinEdit : public QLineEdit, public NumberBox {
    Q_OBJECT
  public:
    TSpinEdit(QWidget* parent, std::int32_t minValue, std::int32_t maxValue, std::int32_t value);

  protected:
    std::u16string boxText() const override;
    void setBoxText(const std::u16string& text) override;

    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Every typed character that the box refuses ends here.
    virtual void refuseCharacter();

  private:
    bool acceptsTyped(const QKeyEvent& event) const;
    QToolButton* makeArrow(const char* name, Qt::ArrowType arrow, int direction);

    QToolButton* m_up;
    QToolButton* m_down;
};

} // namespace calvane
