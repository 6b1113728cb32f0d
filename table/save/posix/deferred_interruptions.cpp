#include "table/save/posix/deferred_interruptions.h"

#include "table/save/posix/interrupting_signals.h"

#include <signal.h>

#include <atomic>

namespace calvane {

namespace {

std::atomic<int> pendingSignal{0};

// Only remembers the first signal: a blocking mask would not do, as the signal may be delivered
// to any of the process's threads.
void rememberSignal(int signal) {
    int none = 0;
    pendingSignal.compare_exchange_strong(none, signal);
}

} // namespace

DeferredInterruptions::DeferredInterruptions() {
    static_assert(std::atomic<int>::is_always_lock_free);
    pendingSignal.store(0);
    // Interrupted system calls start again, so the work goes on as if nothing had come.
    m_handlers.install(rememberSignal, SA_RESTART);
}

DeferredInterruptions::~DeferredInterruptions() {
    m_handlers.restoreAll();
    if (const int signal = pendingSignal.exchange(0); signal != 0)
        ::raise(signal);
}

} // namespace calvane
