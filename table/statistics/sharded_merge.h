#pragma once

#include "table/core/worker_pool.h"
#include "table/parse/chunk_result.h"
#include "table/statistics/species_statistics.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

namespace calvane {

// Adds the numbers of a table's pieces to its statistics on the threads of a pool, while the
// pool goes on reading the pieces after them: each shard of the species adds the pieces one at
// a time in file order, the shards at the same time. So no thread adds every number of the table,
// and the sums are the ones a single thread would make.
//
// Pieces are handed over in file order, each once its species have been added on the caller's
// thread (SpeciesStatistics::addSpecies).
class ShardedMerge {
  public:
    ShardedMerge(SpeciesStatistics& statistics, WorkerPool& pool);
    // Waits for the pieces handed over: the pool's tasks that add them use the merge.
    ~ShardedMerge();
    ShardedMerge(const ShardedMerge&) = delete;
    ShardedMerge& operator=(const ShardedMerge&) = delete;

    // Ready once every shard has added the piece, or holding the first failure to add it; the
    // piece is kept unchanged until then.
    std::future<void> add(std::shared_ptr<const ChunkResult> piece);

  private:
    struct Piece {
        std::shared_ptr<const ChunkResult> result;
        std::mutex mutex;
        unsigned shardsLeft;
        std::exception_ptr failure;
        std::promise<void> merged;
    };
    // The pieces one shard has still to add, in file order, and whether a task of the pool is
    // adding them.
    struct Shard {
        std::mutex mutex;
        std::condition_variable idle;
        std::deque<std::shared_ptr<Piece>> waiting;
        bool busy = false;
        // A shard that failed to add a piece adds no later one, its sums being lost already: the
        // later pieces fail the same way.
        std::exception_ptr failure;
    };

    void drain(unsigned shard);
    static void finish(Piece& piece, std::exception_ptr failure);

    SpeciesStatistics& m_statistics;
    WorkerPool& m_pool;
    std::vector<std::unique_ptr<Shard>> m_shards;
};

} // namespace calvane
