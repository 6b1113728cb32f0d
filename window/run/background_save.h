#pragma once

#include "window/run/background_reading.h"
#include "window/run/background_task.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace calvane {

// A save on a thread of its own, which the window may cancel (when the user asks or the window
// closes) or wait for (when the session ends). save gets the flag to watch (see
// SaveRules::cancel) and ends by throwing RunCancelled when it is set.
class BackgroundSave final : public ProgressSource {
  public:
    // Starts at once.
    BackgroundSave(std::function<void(const std::atomic<bool>* cancel)> save,
                   std::function<void()> whenDone);
    BackgroundSave(const BackgroundSave&) = delete;
    BackgroundSave& operator=(const BackgroundSave&) = delete;

    bool finished() const override { return m_task.finished(); }
    // A save's dialog has a busy bar.
    std::uint64_t bytesDone() const override { return 0; }
    // Asks the save to stop, the old file as it was; harmless once it has ended.
    void cancel() { m_cancel = true; }
    // Waits for the end of the save, however it ends.
    void join() { m_task.join(); }
    // Waits for the end of the save. True once saved; false when cancelled; rethrows the save's
    // failure as it was thrown.
    bool result();

  private:
    std::atomic<bool> m_cancel = false;
    bool m_cancelled = false;
    // Last, so that it is the first to go: the save's thread ends before what it uses.
    BackgroundTask m_task;
};

} // namespace calvane
