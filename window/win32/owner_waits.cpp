#include "window/win32/owner_waits.h"

namespace calvane {

OwnerWaits::OwnerWaits(HWND owner) : m_owner(owner), m_focus(::GetFocus()) {
    ::EnableWindow(m_owner, FALSE);
}

OwnerWaits::~OwnerWaits() {
    ::EnableWindow(m_owner, TRUE);
    // Once the modal window has shown, its closing activates the owner, which puts the focus
    // back itself.
    if (::GetActiveWindow() == m_owner && ::IsWindow(m_focus))
        ::SetFocus(m_focus);
    if (m_quitCode)
        ::PostQuitMessage(*m_quitCode);
}

bool OwnerWaits::nextMessage(MSG& message) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == 0)
        m_quitCode = static_cast<int>(message.wParam);
    return got > 0;
}

} // namespace calvane
