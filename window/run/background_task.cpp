/*
 * Runs one piece of work on its own thread and keeps its exception for whoever waits.
 */
#include "window/run/background_task.h"

#include <type_traits>
#include <utility>

namespace calvane {

// m_thread is declared last, so the members its thread writes exist before it starts.
BackgroundTask::BackgroundTask(std::function<void()> work, std::function<void()> whenDone)
    : m_thread([this, work = std::move(work), whenDone = std::move(whenDone)] {
          try {
              work();
          } catch (...) {
              m_failure = std::current_exception();
          }
          // Set before whenDone, so that whoever it wakes finds finished() true.
          m_finished = true;
          if (whenDone)
              whenDone();
      }) {}

BackgroundTask::~BackgroundTask() {
    join();
}

void BackgroundTask::join() {
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundTask::wait() {
    join();
    // The exchange empties m_failure, so a second wait does not throw again.
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
}

} // namespace calvane
