#include "table/save/posix/temporary_file_guard.h"

#include "table/save/posix/interrupting_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <utility>

namespace calvane {

namespace {

// Read by the signal handler, so a lock-free atomic and no std::string.
std::atomic<const char*> pathToRemove{nullptr};

// Only async-signal-safe calls: unlink, sigaction and raise. The signal is blocked while the
// handler runs, so the raised one is delivered, under the earlier action, once it returns.
void removeTemporaryFileAndResignal(int signal) {
    if (const char* path = pathToRemove.exchange(nullptr))
        ::unlink(path);
    InterruptionHandlers::restore(signal);
    ::raise(signal);
}

} // namespace

TemporaryFileGuard::TemporaryFileGuard(std::string path) : m_path(std::move(path)) {
    static_assert(std::atomic<const char*>::is_always_lock_free);
    pathToRemove.store(m_path.c_str());
    m_handlers.install(removeTemporaryFileAndResignal, 0);
}

TemporaryFileGuard::~TemporaryFileGuard() {
    release();
}

void TemporaryFileGuard::release() {
    pathToRemove.store(nullptr);
}

} // namespace calvane
