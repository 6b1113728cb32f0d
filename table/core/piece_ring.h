#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace calvane {

// The stages of pieces numbered 0, 1, 2 … that go through a ring of slots, held by the caller,
// piece n in slot n % slots(), without a lock: makers, any number of threads, each take the next
// number and fill its slot; one taker takes the pieces in their order and passes each on to the
// lanes; in each lane the pieces passed on are added in their order, by
// whichever thread helps first; a slot is free for the piece slots() after its own once every
// lane has added it. No thread is kept for adding: makers help once they have made a piece, and
// add the piece before theirs in its slot rather than wait for it; the taker helps before it
// waits, and adds what the makers leave once they are done. A thread waits only where the piece it
// needs is not there yet, and then on an atomic stage (a short spin, then the system's wait), not
// on a lock or a condition variable.
class PieceRing {
  public:
    PieceRing(std::size_t slots, std::uint64_t pieces, unsigned lanes);

    std::size_t slots() const { return m_stages.size(); }

    // A maker's: the next piece's number, once its slot is free, helping to add the piece before
    // it; none when every piece has been claimed or the ring is closed.
    template <typename Add> std::optional<std::uint64_t> claim(const Add& add);
    // The piece's slot is filled.
    void made(std::uint64_t piece);

    // The taker's, piece after piece: waits until the piece is made, helping first: a taker that
    // is ahead of the makers has time to add.
    template <typename Add> void take(std::uint64_t piece, const Add& add);
    // Hands the piece taken to the lanes (without any, frees its slot).
    void pass(std::uint64_t piece);
    // No piece after those passed on is made: makers stop there. The taker's, once it takes no
    // more, also when it fails.
    void close();

    // In each lane no other thread is adding to, adds the pieces passed on, in their order:
    // add(piece, lane), which must not throw.
    template <typename Add> void help(const Add& add);

  private:
    // A slot's stage: the round of the ring it is in and where its piece is in it, and a bit set
    // once the ring is closed, which wakes whoever waits.
    enum Phase : std::uint32_t { Free = 0, Made = 1, Passed = 2 };
    static constexpr std::uint32_t closedBit = std::uint32_t{1} << 31;
    struct alignas(64) Stage {
        std::atomic<std::uint32_t> value = 0;
        std::atomic<unsigned> lanesLeft = 0;
        // The threads asleep until the value changes.
        std::atomic<unsigned> sleepers = 0;
        std::mutex mutex;
        std::condition_variable changed;
    };
    struct alignas(64) Lane {
        std::atomic<bool> busy = false;
        std::uint64_t next = 0; // only the thread that set busy reads and writes it
    };

    Stage& stageOf(std::uint64_t piece) { return m_stages[piece % m_stages.size()]; }
    // The stage of piece in phase, its round counted modulo 2^29.
    std::uint32_t stageValue(std::uint64_t piece, Phase phase) const;
    bool isAt(std::uint64_t piece, Phase phase) {
        return (stageOf(piece).value.load() & ~closedBit) == stageValue(piece, phase);
    }
    // Waits until the stage is want; false when the ring is closed first.
    static bool waitFor(Stage& stage, std::uint32_t want);
    // Waits until the stage is no longer value.
    static void waitWhile(Stage& stage, std::uint32_t value);
    // Wakes whoever waits for the stage to change.
    static void wake(Stage& stage);
    // The stage becomes want, the closed bit kept, and whoever waits on it wakes.
    static void set(Stage& stage, std::uint32_t want);
    void free(std::uint64_t piece);
    // A lane is done with the piece.
    void added(std::uint64_t piece);

    std::vector<Stage> m_stages;
    std::vector<Lane> m_lanes;
    std::uint64_t m_pieces;
    std::atomic<std::uint64_t> m_next = 0;
    std::atomic<bool> m_closed = false;
};

template <typename Add> std::optional<std::uint64_t> PieceRing::claim(const Add& add) {
    if (m_closed.load(std::memory_order_relaxed))
        return std::nullopt;
    const std::uint64_t piece = m_next.fetch_add(1, std::memory_order_relaxed);
    if (piece >= m_pieces)
        return std::nullopt;
    Stage& stage = stageOf(piece);
    const std::uint32_t free = stageValue(piece, Free);
    // The slot's piece before is added here once passed on, unless another thread adds it.
    const std::uint32_t before = piece >= slots() ? stageValue(piece - slots(), Passed) : free;
    for (std::uint32_t value = stage.value.load();; value = stage.value.load()) {
        if ((value & ~closedBit) == free)
            return piece;
        if ((value & closedBit) != 0)
            return std::nullopt;
        if (value == before) {
            help(add);
            if (stage.value.load() != value)
                continue;
        }
        waitWhile(stage, value);
    }
}

template <typename Add> void PieceRing::take(std::uint64_t piece, const Add& add) {
    if (!isAt(piece, Made))
        help(add);
    waitFor(stageOf(piece), stageValue(piece, Made));
}

template <typename Add> void PieceRing::help(const Add& add) {
    for (unsigned number = 0; number < m_lanes.size(); ++number) {
        Lane& lane = m_lanes[number];
        // A piece passed on after the adding thread last looked, but before it let the lane go,
        // is seen by the look that follows: the one that let go, or this thread's.
        while (!lane.busy.exchange(true)) {
            for (; isAt(lane.next, Passed); ++lane.next) {
                add(lane.next, number);
                added(lane.next);
            }
            const std::uint64_t next = lane.next;
            lane.busy.store(false);
            if (!isAt(next, Passed))
                break;
        }
    }
}

} // namespace calvane
