#include "table/core/piece_ring.h"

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
        stage.value.wait(value, std::memory_order_acquire);
    }
}

void PieceRing::set(Stage& stage, std::uint32_t want) {
    std::uint32_t value = stage.value.load(std::memory_order_relaxed);
    while (!stage.value.compare_exchange_weak(value, (value & closedBit) | want)) {
    }
    stage.value.notify_all();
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
        stage.value.fetch_or(closedBit, std::memory_order_release);
        stage.value.notify_all();
    }
}

} // namespace calvane
