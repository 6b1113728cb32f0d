/*
 * Swaps the actions of the interrupting signals for a save's own handler and back again. A
 * process-wide mutex, held for the object's lifetime, guards the shared tables of earlier actions,
 * and the destructor restores them before that mutex is released.
 */
#include "table/save/posix/interrupting_signals.h"

#include <cstddef>
#include <utility>

namespace calvane {

namespace {

std::mutex oneAtATime;
// Read by the handlers, so plain arrays filled before any handler is in place.
std::array<struct sigaction, interruptingSignals.size()> previousActions{};
std::array<bool, interruptingSignals.size()> installed{};

std::size_t indexOf(int signal) {
    std::size_t index = 0;
    // The last entry is never compared, so a signal outside the list gives index 3, still within
    // the arrays.
    while (index + 1 < interruptingSignals.size() && interruptingSignals[index] != signal)
        ++index;
    return index;
}

} // namespace

InterruptionHandlers::InterruptionHandlers() : m_lock(oneAtATime) {
    installed.fill(false);
}

InterruptionHandlers::~InterruptionHandlers() {
    restoreAll();
}

void InterruptionHandlers::restoreAll() {
    // Each flag is cleared as it is used, so the destructor's call after an explicit one changes
    // nothing.
    for (std::size_t i = 0; i < interruptingSignals.size(); ++i)
        if (std::exchange(installed[i], false))
            ::sigaction(interruptingSignals[i], &previousActions[i], nullptr);
}

void InterruptionHandlers::install(void (*handler)(int signal), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    for (std::size_t i = 0; i < interruptingSignals.size(); ++i) {
        // The earlier action is stored before the handler goes in: a signal may arrive at once,
        // and restore reads it from the handler.
        if (::sigaction(interruptingSignals[i], nullptr, &previousActions[i]) != 0 ||
            previousActions[i].sa_handler == SIG_IGN)
            continue;
        installed[i] = ::sigaction(interruptingSignals[i], &action, nullptr) == 0;
    }
}

void InterruptionHandlers::restore(int signal) {
    ::sigaction(signal, &previousActions[indexOf(signal)], nullptr);
}

} // namespace calvane
