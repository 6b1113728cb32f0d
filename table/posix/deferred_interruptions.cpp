#include "table/save/deferred_interruptions.h"

#include "table/save/interrupting_signals.h"

#include <atomic>

namespace calvane {

namespace {

std::mutex oneAtATime;
std::atomic<int> pendingSignal{0};
std::array<struct sigaction, interruptingSignals.size()> previousActions{};
std::array<bool, interruptingSignals.size()> installed{};

// Only remembers the first signal: a blocking mask would not do, as the signal may be delivered
// to any of the process's threads.
void rememberSignal(int signal) {
    int none = 0;
    pendingSignal.compare_exchange_strong(none, signal);
}

} // namespace

DeferredInterruptions::DeferredInterruptions() : m_lock(oneAtATime) {
    static_assert(std::atomic<int>::is_always_lock_free);
    pendingSignal.store(0);
    struct sigaction action {};
    action.sa_handler = rememberSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls start again, so the work goes on as if nothing had come.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < interruptingSignals.size(); ++i) {
        installed[i] = false;
        if (::sigaction(interruptingSignals[i], nullptr, &previousActions[i]) != 0 ||
            previousActions[i].sa_handler == SIG_IGN)
            continue;
        installed[i] = ::sigaction(interruptingSignals[i], &action, nullptr) == 0;
    }
}

DeferredInterruptions::~DeferredInterruptions() {
    for (std::size_t i = 0; i < interruptingSignals.size(); ++i)
        if (installed[i])
            ::sigaction(interruptingSignals[i], &previousActions[i], nullptr);
    if (const int signal = pendingSignal.exchange(0); signal != 0)
        ::raise(signal);
}

} // namespace calvane
