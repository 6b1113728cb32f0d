#pragma once

#include "window/run/number_box.h"

#include <QLineEdit>

#include <cstdint>

class QToolButton;

namespace calvane {

// A box for a whole number with up and down arrows inside its right edge. The text is the
// truth: Value reads it afresh each time, so a box can hold any text that was pasted or typed
// from the accepted characters, and the limits apply only when the value is stepped or when the
// focus leaves the box for another control; a text that does not read as an integer then goes
// back to the last number it read as (see calvane::NumberBoxValue). The arrows are the children
// "UpButton" and "DownButton".
class TSpinEdit : public QLineEdit {
    Q_OBJECT
  public:
    TSpinEdit(QWidget* parent, std::int32_t minValue, std::int32_t maxValue, std::int32_t value);

    // The text read as an integer, unclamped; the last number it read as when it reads as none.
    std::int32_t Value() const;
    // Writes the value, brought within MinValue..MaxValue, as decimal text.
    void setValue(std::int64_t value);
    // Does to the text what leaving the box does, and returns the value it then reads as. A run
    // reads the box through it, so that it uses the number the box shows, also when the button
    // is pressed with the focus still in the box.
    std::int32_t settle();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Every typed character that the box refuses ends here.
    virtual void refuseCharacter();

  private:
    bool acceptsTyped(const QKeyEvent& event) const;
    void step(int direction);
    QToolButton* makeArrow(const char* name, Qt::ArrowType arrow, int direction);

    NumberBoxValue m_number;
    QToolButton* m_up;
    QToolButton* m_down;
};

} // namespace calvane
