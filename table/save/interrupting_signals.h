#pragma once

#include <array>
#include <csignal>

namespace calvane {

// The signals that end a program the user interrupts: Ctrl+C, Ctrl+\, kill and a closed
// terminal. A save must never leave a half-written file behind when one of them arrives.
inline constexpr std::array interruptingSignals = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

} // namespace calvane
