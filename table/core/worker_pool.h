#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace calvane {

// A fixed set of threads that run tasks in the order they are given, unless told otherwise. Tasks
// report their results themselves (through futures, for example). The destructor finishes every
// task. A thread that the system cannot start (no memory for its stack, too many threads) is done
// without: the pool may hold fewer threads than asked for, even none, and then runs nothing.
class WorkerPool {
  public:
    // Each thread is given its index, so tasks can use per-thread state.
    using Task = std::function<void(std::size_t worker)>;

    explicit WorkerPool(std::size_t threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The threads that did start; submit only when there is at least one.
    std::size_t size() const { return m_threads.size(); }

    void submit(Task task) { enqueue(std::move(task), false); }
    // Runs the task before those still waiting: for work that frees what they wait for.
    void submitFirst(Task task) { enqueue(std::move(task), true); }
    // Runs work on one of the threads, or at once on the caller's when none started; the future
    // tells when it has ended, and holds its failure.
    std::future<void> submitOrRun(std::function<void()> work);

  private:
    void enqueue(Task task, bool first);
    void run(std::size_t worker);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Task> m_tasks;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace calvane
