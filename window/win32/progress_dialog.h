#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace calvane {

// The dialog of a long reading, a window of its own class owned by the main window: it names
// the file being read, shows how far the reading has come, and offers to stop it with
// « Annuler » or Escape. A file of unknown size, such as a pipe, gets a busy bar. It is created
// hidden; whoever runs the reading shows it when the reading lasts, feeds its bar, runs its
// keyboard from the message loop and destroys it once the reading has stopped. Cancelling only
// asks: the dialog stays, its button disabled, until then.
class TProgressDialog {
  public:
    // The children's numbers: the button is the one Escape presses.
    static constexpr int labelId = 1;
    static constexpr int barId = 3;
    static constexpr int cancelId = IDCANCEL;

    // label names the reading (see readingLabel); totalBytes the file's size when it is known;
    // font the owner's, whose size the dialog's layout follows; caption, when given, stands for
    // « Lecture en cours » (a save's dialog, UTF-8).
    TProgressDialog(HWND owner, HFONT font, const std::wstring& label,
                    std::optional<std::uint64_t> totalBytes, const char* caption = nullptr);
    ~TProgressDialog();
    TProgressDialog(const TProgressDialog&) = delete;
    TProgressDialog& operator=(const TProgressDialog&) = delete;

    HWND Handle() const { return m_window; }

    // Centred on the owner, with the focus on « Annuler ».
    void show();
    void setBytesDone(std::uint64_t bytesDone);
    // « Annuler », Escape and the close box all ask once for the reading to stop, through
    // onCancel.
    std::function<void()> onCancel;
    bool cancelRequested() const { return m_cancelRequested; }

    // The dialog's keyboard, for the message loop to call before it dispatches a message: Escape
    // cancels and Space presses the focused button, while Enter does nothing, so that it never
    // cancels by accident. True when the message was handled.
    bool handleKeyboard(MSG& message);

  private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    void requestCancel();
    void layOut(HFONT font);

    HWND m_owner;
    HWND m_window = nullptr;
    HWND m_label = nullptr;
    HWND m_bar = nullptr;
    HWND m_cancel = nullptr;
    std::optional<std::uint64_t> m_totalBytes;
    bool m_cancelRequested = false;
};

} // namespace calvane
