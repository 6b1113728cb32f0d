#pragma once

#include "table/save/posix/interrupting_signals.h"

#include <string>

namespace calvane {

// Removes a temporary file if the process is ended by SIGINT, SIGQUIT, SIGTERM or SIGHUP while
// the guard lives, then lets the signal end the process as it would have: a run interrupted by
// Ctrl+C or a closing terminal leaves no hidden half-written file behind. Signals the process
// ignores stay ignored. One guard at a time: a second waits for the first to be destroyed.
class TemporaryFileGuard {
  public:
    explicit TemporaryFileGuard(std::string path);
    ~TemporaryFileGuard();
    TemporaryFileGuard(const TemporaryFileGuard&) = delete;
    TemporaryFileGuard& operator=(const TemporaryFileGuard&) = delete;

    // The file no longer stands under its name (renamed or removed): nothing to remove any more.
    void release();

  private:
    InterruptionHandlers m_handlers;
    std::string m_path;
};

} // namespace calvane
