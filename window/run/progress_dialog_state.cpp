/*
 * Keeps what a progress dialog shows: its bar's position and whether a cancel was asked for.
 */
#include "window/run/progress_dialog_state.h"

#include "window/run/background_reading.h"

namespace calvane {

// A size of 0 is stored as none, so barPosition never passes on a zero total.
ProgressDialogState::ProgressDialogState(std::optional<std::uint64_t> totalBytes)
    : m_totalBytes(totalBytes && *totalBytes > 0 ? totalBytes : std::nullopt) {}

std::optional<int> ProgressDialogState::barPosition(std::uint64_t bytesDone) const {
    if (!m_totalBytes)
        return std::nullopt;
    return progressBarPosition(bytesDone, *m_totalBytes);
}

bool ProgressDialogState::requestCancel() {
    if (m_cancelRequested)
        return false;
    m_cancelRequested = true;
    return true;
}

} // namespace calvane
