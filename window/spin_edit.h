#pragma once

#include <QLineEdit>

#include <cstdint>

class QToolButton;

namespace calvane {

// A box for a whole number with up and down arrows inside its right edge. The text is the
// truth: Value reads it afresh each time, so a box can hold any text that was pasted or typed
// from the accepted characters, and the limits apply only when the value is stepped or when the
// focus leaves the box for another control. The arrows are the children "UpButton" and
// "DownButton".
class TSpinEdit : public QLineEdit {
    Q_OBJECT
  public:
    TSpinEdit(QWidget* parent, std::int32_t minValue, std::int32_t maxValue, std::int32_t value);

    // The text read as an integer, unclamped; MinValue when it does not read as one.
    std::int32_t Value() const;
    // Writes the value, brought within MinValue..MaxValue, as decimal text.
    void setValue(std::int64_t value);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Every typed character that the box refuses ends here.
    virtual void refuseCharacter();

  private:
    std::int32_t checkValue(std::int64_t value) const;
    bool acceptsTyped(const QKeyEvent& event) const;
    void step(int direction);
    QToolButton* makeArrow(const char* name, Qt::ArrowType arrow, int direction);

    std::int32_t m_minValue;
    std::int32_t m_maxValue;
    QToolButton* m_up;
    QToolButton* m_down;
};

} // namespace calvane
