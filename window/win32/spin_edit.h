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
// calvane::NumberBox).
class TSpinEdit final : public NumberBox {
  public:
    TSpinEdit(HWND parent, std::int32_t minValue, std::int32_t maxValue, std::int32_t value);
    TSpinEdit(const TSpinEdit&) = delete;
    TSpinEdit& operator=(const TSpinEdit&) = delete;
    ~TSpinEdit();

    HWND Handle() const { return m_edit; }
    HWND upDown() const { return m_upDown; }

    std::wstring text() const;
    void setText(const std::wstring& text);

    // Places the box and its arrows in the parent's client area, in pixels.
    void setBounds(int left, int top, int width, int height, int arrowWidth);
    // The up-down control's notification, sent to the parent: the arrows step the value.
    void upDownDelta(int delta);

  protected:
    std::u16string boxText() const override;
    void setBoxText(const std::u16string& text) override;

  private:
    static LRESULT CALLBACK editProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR id, DWORD_PTR self);
    LRESULT editMessage(UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_edit;
    HWND m_upDown;
};

} // namespace calvane
