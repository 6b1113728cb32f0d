#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>

namespace calvane {

// One line on a terminal that tells how far a long run has got: bytes read and the rate. It
// appears only once the run has lasted a second, so short runs print nothing, and it is erased
// when the run ends.
class ProgressDisplay {
  public:
    explicit ProgressDisplay(std::ostream& terminal);
    ~ProgressDisplay();
    ProgressDisplay(const ProgressDisplay&) = delete;
    ProgressDisplay& operator=(const ProgressDisplay&) = delete;

    void update(std::uint64_t bytesDone);

  private:
    using Clock = std::chrono::steady_clock;

    std::ostream& m_terminal;
    Clock::time_point m_start = Clock::now();
    Clock::time_point m_lastShown;
    bool m_shown = false;
};

} // namespace calvane
