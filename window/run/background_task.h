#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <thread>

namespace calvane {

// Work on a thread of its own, so that the window's thread goes on painting meanwhile. The
// window learns of the end through whenDone, called on the work's thread (to wake the window's
// loop). However the object is left, it waits for the work, which uses what the window's side
// owns.
class BackgroundTask {
  public:
    // Starts at once.
    BackgroundTask(std::function<void()> work, std::function<void()> whenDone);
    ~BackgroundTask();
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    bool finished() const { return m_finished; }
    // Waits for the end of the work.
    void join();
    // Waits for the end of the work and rethrows its failure as it was thrown.
    void wait();

  private:
    std::atomic<bool> m_finished = false;
    std::exception_ptr m_failure;
    std::thread m_thread;
};

} // namespace calvane
