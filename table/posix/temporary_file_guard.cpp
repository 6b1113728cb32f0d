#include "table/save/temporary_file_guard.h"

#include "table/save/interrupting_signals.h"

#include <unistd.h>

#include <atomic>

namespace calvane {

namespace {

std::mutex oneGuardAtATime;
// Read by the signal handler, so a lock-free atomic and no std::string.
std::atomic<const char*> pathToRemove{nullptr};
std::array<struct sigaction, interruptingSignals.size()> previousActions{};
std::array<bool, interruptingSignals.size()> installed{};

std::size_t indexOf(int signal) {
    std::size_t index = 0;
    while (index + 1 < interruptingSignals.size() && interruptingSignals[index] != signal)
        ++index;
    return index;
}

// Only async-signal-safe calls: unlink, sigaction and raise. The signal is blocked while the
// handler runs, so the raised one is delivered, under the earlier action, once it returns.
void removeTemporaryFileAndResignal(int signal) {
    if (const char* path = pathToRemove.exchange(nullptr))
        ::unlink(path);
    ::sigaction(signal, &previousActions[indexOf(signal)], nullptr);
    ::raise(signal);
}

} // namespace

TemporaryFileGuard::TemporaryFileGuard(std::string path)
    : m_lock(oneGuardAtATime), m_path(std::move(path)) {
    static_assert(std::atomic<const char*>::is_always_lock_free);
    pathToRemove.store(m_path.c_str());
    struct sigaction action {};
    action.sa_handler = removeTemporaryFileAndResignal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < interruptingSignals.size(); ++i) {
        installed[i] = false;
        if (::sigaction(interruptingSignals[i], nullptr, &previousActions[i]) != 0 ||
            previousActions[i].sa_handler == SIG_IGN)
            continue;
        installed[i] = ::sigaction(interruptingSignals[i], &action, nullptr) == 0;
    }
}

TemporaryFileGuard::~TemporaryFileGuard() {
    release();
    for (std::size_t i = 0; i < interruptingSignals.size(); ++i)
        if (installed[i])
            ::sigaction(interruptingSignals[i], &previousActions[i], nullptr);
}

void TemporaryFileGuard::release() {
    pathToRemove.store(nullptr);
}

} // namespace calvane
