/*
 * Runs the caller's save on a task, lending it the cancel flag, and turns RunCancelled into a
 * false result.
 */
#include "window/run/background_save.h"

#include "table/core/run_cancelled.h"

#include <utility>

namespace calvane {

BackgroundSave::BackgroundSave(std::function<void(const std::atomic<bool>* cancel)> save,
                               std::function<void()> whenDone)
    : m_task(
          [this, save = std::move(save)] {
              try {
                  save(&m_cancel);
              } catch (const RunCancelled&) {
                  m_cancelled = true;
              }
          },
          std::move(whenDone)) {}

bool BackgroundSave::result() {
    // The wait comes first because the task's thread writes m_cancelled.
    m_task.wait();
    return !m_cancelled;
}

} // namespace calvane
