#include "table/core/piece_ring.h"

#include <thread>

namespace calvane {

PieceRing::PieceRing(std::size_t slots, std::uint64_t pieces, unsigned lanes)
    : m_stages(slots > 0 ? slots : 1), m_lanes(lanes), m_pieces(pieces) {}

std::uint32_t PieceRing::stageValue(std::uint64_t piece, Phase phase) const {
    constexpr std::uint64_t roundMask = (std::uint64_t{1} << 29) - 1;
    return static_cast<std::uint32_t>(((piece / m_stages.size()) & roundMask) << 2) | phase;
}

bool PieceRing::waitFor(Stage& stage, std::uint32_t want) {
    for (;;) {
        const std::uint32_t value = stage.value.load(std::memory_order_acquire);
        if ((value & ~closedBit) == want)
            return true;
        if ((value & closedBit) != 0)
            return false;
        waitWhile(stage, value);
    }
}

void PieceRing::waitWhile(Stage& stage, std::uint32_t value) {
    // A piece is often a moment away: a few looks, letting others run between them, before
    // going to sleep.
    constexpr int looks = 8;
    for (int look = 0; look < looks; ++look) {
        if (stage.value.load() != value)
            return;
        std::this_thread::yield();
    }
    // Counted before the last look, which the lock orders before any wake: a change made after
    // that look sees the sleeper and wakes it (both are sequentially consistent).
    stage.sleepers.fetch_add(1);
    {
        std::unique_lock lock(stage.mutex);
        stage.changed.wait(lock, [&] { return stage.value.load() != value; });
    }
    stage.sleepers.fetch_sub(1);
}

void PieceRing::wake(Stage& stage) {
    if (stage.sleepers.load() == 0)
        return;
    // Taking the lock waits for a sleeper between its last look and its sleep.
    { const std::lock_guard lock(stage.mutex); }
    stage.changed.notify_all();
}

void PieceRing::set(Stage& stage, std::uint32_t want) {
    std::uint32_t value = stage.value.load(std::memory_order_relaxed);
    while (!stage.value.compare_exchange_weak(value, (value & closedBit) | want)) {
    }
    wake(stage);
}

void PieceRing::made(std::uint64_t piece) {
    set(stageOf(piece), stageValue(piece, Made));
}

void PieceRing::pass(std::uint64_t piece) {
    if (m_lanes.empty())
        return free(piece);
    Stage& stage = stageOf(piece);
    stage.lanesLeft.store(static_cast<unsigned>(m_lanes.size()), std::memory_order_relaxed);
    set(stage, stageValue(piece, Passed));
}

void PieceRing::free(std::uint64_t piece) {
    set(stageOf(piece), stageValue(piece + m_stages.size(), Free));
}

void PieceRing::added(std::uint64_t piece) {
    if (stageOf(piece).lanesLeft.fetch_sub(1, std::memory_order_acq_rel) == 1)
        free(piece);
}

void PieceRing::close() {
    m_closed.store(true, std::memory_order_relaxed);
    for (Stage& stage : m_stages) {
        stage.value.fetch_or(closedBit);
        wake(stage);
    }
}

} // namespace calvane
