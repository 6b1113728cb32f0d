#pragma once

#include "window/run/number_box.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace calvane {

// A box for a whole number: an edit control with an up-down control (its buddy) inside its
// right edge. The text is the truth: Value reads it afresh each time, so a box can hold any
// text that was pasted or typed from the accepted characters, and the limits apply only when
// the value is stepped or when the focus leaves the box for another control of the window; a
// text that does not read as an integer then goes back to the last number it read as (see
// calvane::NumberBoxValue).
class TSpinEdit {
  public:
    TSpinEdit(HWND parent, std::int32_t minValue, std::int32_t maxValue, std::int32_t value);
    TSpinEdit(const TSpinEdit&) = delete;
    TSpinEdit& operator=(const TSpinEdit&) = delete;
    ~TSpinEdit();

    HWND Handle() const { return m_edit; }
    HWND upDown() const { return m_upDown; }

    // The text read as an integer, unclamped; the last number it read as when it reads as none.
    std::int32_t Value() const;
    // Writes the value, brought within MinValue..MaxValue, as decimal text.
    void setValue(std::int64_t value);
    // Does to the text what leaving the box does, and returns the value it then reads as. A run
    // reads the box through it, so that it uses the number the box shows, also when the button
    // is pressed with the focus still in the box.
    std::int32_t settle();
    std::wstring text() const;
    void setText(const std::wstring& text);
    // The edit control's EN_CHANGE notification, sent to the parent: the text has changed.
    void textChanged();

    // Places the box and its arrows in the parent's client area, in pixels.
    void setBounds(int left, int top, int width, int height, int arrowWidth);
    // The up-down control's notification, sent to the parent: the arrows step the value.
    void upDownDelta(int delta);

  private:
    static LRESULT CALLBACK editProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR id, DWORD_PTR self);
    LRESULT editMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void step(int direction);

    NumberBoxValue m_number;
    HWND m_edit;
    HWND m_upDown;
};

} // namespace calvane
