/*
 * Runs queued tasks on threads that share one deque under m_mutex and sleep on m_wake. Stopping
 * only sets a flag: workers leave once the deque is empty, so waiting tasks still run.
 */
#include "table/core/worker_pool.h"

#include <memory>
#include <new>
#include <system_error>

namespace calvane {

WorkerPool::WorkerPool(std::size_t threads) {
    // Reserved outside the try block, while no thread exists yet, so a failure here may still
    // throw.
    m_threads.reserve(threads);
    try {
        for (std::size_t i = 0; i < threads; ++i)
            m_threads.emplace_back([this, i] { run(i); });
    } catch (const std::system_error&) {
        // The threads already started are enough to go on with.
    } catch (const std::bad_alloc&) {
        // The same: and a constructor that threw would leave started threads unjoined.
    }
}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& thread : m_threads)
        thread.join();
}

void WorkerPool::enqueue(Task task, bool first) {
    {
        const std::lock_guard lock(m_mutex);
        if (first)
            m_tasks.push_front(std::move(task));
        else
            m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
}

std::future<void> WorkerPool::submitOrRun(std::function<void()> work) {
    // std::function must be copyable and a packaged_task is not, hence the shared pointer. The
    // packaged_task also puts an exception from work into the future.
    auto task = std::make_shared<std::packaged_task<void()>>(std::move(work));
    std::future<void> done = task->get_future();
    if (m_threads.empty())
        (*task)();
    else
        submit([task](std::size_t) { (*task)(); });
    return done;
}

void WorkerPool::run(std::size_t worker) {
    for (;;) {
        Task task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            // Empty after the wait means stopping.
            if (m_tasks.empty())
                return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        // Runs unlocked, so tasks may submit others. An exception escaping here would terminate
        // the process.
        task(worker);
    }
}

} // namespace calvane
