#pragma once

#include <cstdint>
#include <optional>

namespace calvane {

// Wide enough for the caption and a bar that shows its steps.
inline constexpr int barWidth = 320;

// What the progress dialog of a long reading shows, the same in every window: the size its bar
// runs to, and whether the user has asked to stop. Each toolkit's dialog only draws it.
class ProgressDialogState {
  public:
    // totalBytes: the file's size when it is known.
    explicit ProgressDialogState(std::optional<std::uint64_t> totalBytes);

    // A file of unknown size, such as a pipe, or an empty one gets a busy bar.
    bool busy() const { return !m_totalBytes; }
    // Where the bar stands after bytesDone bytes, in progressBarSteps; nothing for a busy bar.
    std::optional<int> barPosition(std::uint64_t bytesDone) const;

    bool cancelRequested() const { return m_cancelRequested; }
    // « Annuler », Escape and the close box all ask once for the reading to stop: true the first
    // time only, when the dialog shows that it is cancelling and passes the request on.
    bool requestCancel();

  private:
    std::optional<std::uint64_t> m_totalBytes;
    bool m_cancelRequested = false;
};

} // namespace calvane
