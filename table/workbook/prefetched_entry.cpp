/*
 * Runs a thread that reads an entry's blocks into a bounded queue, from which next() takes them in
 * order. One mutex guards the queue and the end, stop and failure marks, and one condition
 * variable wakes both sides. The destructor stops the thread and waits for it.
 */
#include "table/workbook/prefetched_entry.h"

#include "table/workbook/zip_archive.h"

#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
#include <utility>

namespace calvane {

PrefetchedEntry::PrefetchedEntry(ZipEntry entry)
    : m_entry(std::move(entry)), m_thread([this] { inflate(); }) {}

PrefetchedEntry::~PrefetchedEntry() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

bool PrefetchedEntry::next(std::string& block) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_blocks.empty() || m_ended; });
    // Blocks read before a failure are handed out first; the failure follows once the queue is
    // empty.
    if (m_blocks.empty()) {
        if (m_failure)
            std::rethrow_exception(m_failure);
        return false;
    }
    block = std::move(m_blocks.front());
    m_blocks.pop_front();
    lock.unlock();
    m_changed.notify_all();
    return true;
}

void PrefetchedEntry::inflate() {
    try {
        for (;;) {
            std::string block(blockBytes, '\0');
            // Read without the lock, so that next() can take blocks meanwhile.
            block.resize(m_entry.read(block.data(), block.size()));
            std::unique_lock lock(m_mutex);
            if (block.empty() || m_stopping)
                break;
            m_changed.wait(lock, [this] { return m_blocks.size() < blocksAhead || m_stopping; });
            m_blocks.push_back(std::move(block));
            lock.unlock();
            m_changed.notify_all();
        }
    } catch (...) {
        // An exception leaving the thread's function would end the program, so it is kept for
        // next().
        const std::lock_guard lock(m_mutex);
        m_failure = std::current_exception();
    }
    {
        const std::lock_guard lock(m_mutex);
        m_ended = true;
    }
    m_changed.notify_all();
}

} // namespace calvane
