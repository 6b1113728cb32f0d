#pragma once

#include <windows.h>

#include <optional>

namespace calvane {

// The owner as a modal window leaves it: disabled, so that it takes no input but still paints,
// while the modal window lasts; enabled again with its focus back where it was, and a WM_QUIT
// that came meanwhile passed on, however the modal window ends.
class OwnerWaits {
  public:
    explicit OwnerWaits(HWND owner);
    ~OwnerWaits();
    OwnerWaits(const OwnerWaits&) = delete;
    OwnerWaits& operator=(const OwnerWaits&) = delete;

    // The next message for the modal window's loop; false, with the code of a WM_QUIT kept for
    // later, when the loop must end.
    bool nextMessage(MSG& message);

  private:
    HWND m_owner;
    HWND m_focus;
    std::optional<int> m_quitCode;
};

} // namespace calvane
