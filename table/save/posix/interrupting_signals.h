#pragma once

#include <array>
#include <csignal>
#include <mutex>

namespace calvane {

// The signals that end a program the user interrupts: Ctrl+C, Ctrl+\, kill and a closed
// terminal. A save must never leave a half-written file behind when one of them arrives.
inline constexpr std::array interruptingSignals = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

// A handler of the save's own for the interrupting signals, while the object lives; their
// earlier actions come back when it is destroyed. Signals the process ignores (under nohup) stay
// ignored. One at a time: a second waits for the first to be destroyed.
class InterruptionHandlers {
  public:
    InterruptionHandlers();
    ~InterruptionHandlers();
    InterruptionHandlers(const InterruptionHandlers&) = delete;
    InterruptionHandlers& operator=(const InterruptionHandlers&) = delete;

    // Puts handler in place, called once the state it reads is ready.
    void install(void (*handler)(int signal), int flags);
    // Gives every signal its earlier action back, before the object is destroyed if need be.
    void restoreAll();
    // Gives the signal its earlier action back; safe to call from the handler.
    static void restore(int signal);

  private:
    std::unique_lock<std::mutex> m_lock;
};

} // namespace calvane
