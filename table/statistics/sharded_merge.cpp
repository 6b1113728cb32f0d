/*
 * Queues each piece on every shard as one shared record, and lets at most one pool task per shard
 * work through that shard's queue with addNumbers. Each shard counts the record down when done
 * with it, and the last one settles the future that add returned. A shard's mutex covers its
 * queue, busy flag and failure, a record's mutex its countdown and failure; the two are never held
 * together.
 */
#include "table/statistics/sharded_merge.h"

#include <cstddef>
#include <utility>

namespace calvane {

ShardedMerge::ShardedMerge(SpeciesStatistics& statistics, WorkerPool& pool)
    : m_statistics(statistics), m_pool(pool) {
    for (unsigned shard = 0; shard < statistics.shardCount(); ++shard)
        m_shards.push_back(std::make_unique<Shard>());
}

ShardedMerge::~ShardedMerge() {
    for (const std::unique_ptr<Shard>& shard : m_shards) {
        std::unique_lock lock(shard->mutex);
        // busy turns false only once the queue is found empty, so this waits for the queued pieces
        // as well as the running task.
        shard->idle.wait(lock, [&shard] { return !shard->busy; });
    }
}

std::future<void> ShardedMerge::add(std::shared_ptr<const ChunkResult> result) {
    auto piece = std::make_shared<Piece>();
    piece->result = std::move(result);
    // Set before the piece is queued, as a running task may count it down at once.
    piece->shardsLeft = static_cast<unsigned>(m_shards.size());
    std::future<void> merged = piece->merged.get_future();
    for (unsigned number = 0; number < m_shards.size(); ++number) {
        Shard& shard = *m_shards[number];
        bool start = false;
        {
            const std::lock_guard lock(shard.mutex);
            shard.waiting.push_back(piece);
            // If busy was already true, the running task will find this piece: it clears busy only
            // under this mutex and with the queue empty.
            start = !std::exchange(shard.busy, true);
        }
        // One task at a time adds a shard's pieces, so they are added in the order given; it
        // goes before the pieces waiting to be read, so that merged pieces are soon reused.
        if (start)
            m_pool.submitFirst([this, number](std::size_t) { drain(number); });
    }
    return merged;
}

void ShardedMerge::drain(unsigned number) {
    Shard& shard = *m_shards[number];
    for (;;) {
        std::shared_ptr<Piece> piece;
        std::exception_ptr failure;
        {
            const std::lock_guard lock(shard.mutex);
            if (shard.waiting.empty()) {
                shard.busy = false;
                shard.idle.notify_all();
                return;
            }
            piece = std::move(shard.waiting.front());
            shard.waiting.pop_front();
            failure = shard.failure;
        }
        if (!failure) {
            try {
                m_statistics.addNumbers(*piece->result, number);
            } catch (...) {
                failure = std::current_exception();
                const std::lock_guard lock(shard.mutex);
                shard.failure = failure;
            }
        }
        finish(*piece, failure);
    }
}

void ShardedMerge::finish(Piece& piece, std::exception_ptr failure) {
    bool last = false;
    {
        const std::lock_guard lock(piece.mutex);
        if (failure && !piece.failure)
            piece.failure = failure;
        last = --piece.shardsLeft == 0;
    }
    if (!last)
        return;
    // Read without the lock: every other shard has finished with the piece.
    if (piece.failure)
        piece.merged.set_exception(piece.failure);
    else
        piece.merged.set_value();
}

} // namespace calvane
