#include "table/core/worker_pool.h"

#include <new>
#include <system_error>

namespace calvane {

WorkerPool::WorkerPool(std::size_t threads) {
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

void WorkerPool::submit(Task task) {
    {
        const std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
}

void WorkerPool::submitFirst(Task task) {
    {
        const std::lock_guard lock(m_mutex);
        m_tasks.push_front(std::move(task));
    }
    m_wake.notify_one();
}

void WorkerPool::run(std::size_t worker) {
    for (;;) {
        Task task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            if (m_tasks.empty())
                return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task(worker);
    }
}

} // namespace calvane
