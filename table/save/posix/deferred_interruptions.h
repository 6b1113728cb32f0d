#pragma once

#include "table/save/posix/interrupting_signals.h"

namespace calvane {

// Holds back the interrupting signals (Ctrl+C, Ctrl+\, kill, a closed terminal) while it lives,
// for work that must not stop half done, such as overwriting a file in place; when it is
// destroyed, the first signal that arrived meanwhile acts as it would have, so the process
// still ends by it. Signals the process ignores stay ignored. One at a time: a second waits for
// the first to be destroyed.
class DeferredInterruptions {
  public:
    DeferredInterruptions();
    ~DeferredInterruptions();
    DeferredInterruptions(const DeferredInterruptions&) = delete;
    DeferredInterruptions& operator=(const DeferredInterruptions&) = delete;

  private:
    InterruptionHandlers m_handlers;
};

} // namespace calvane
