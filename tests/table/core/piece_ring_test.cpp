#include "table/core/piece_ring.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace calvane {
namespace {

struct RingShape {
    const char* name;
    std::size_t slots;
    std::uint64_t pieces;
    unsigned lanes;
    unsigned makers;
};

// Makers write each piece's number into its slot; the taker and the lanes read it back, so a slot
// made again before every lane is done with it shows as a wrong number. Every third piece has
// nothing to add, as a piece past the end of a table: the lanes go past it.
class PieceRingTest : public ::testing::TestWithParam<RingShape> {
  protected:
    static bool hasNumbers(std::uint64_t piece) { return piece % 3 != 1; }

    struct Run {
        std::vector<std::uint64_t> slots;
        std::vector<std::atomic<int>> made;
        std::vector<std::uint64_t> taken;
        std::vector<std::vector<std::uint64_t>> addedByLane;
        std::atomic<bool> slotsRight = true;
        std::mutex mutex;

        explicit Run(const RingShape& shape)
            : slots(shape.slots), made(shape.pieces), addedByLane(shape.lanes) {}
    };

    // Takes the pieces in order until stopAt, then closes the ring; returns once the makers are
    // done and what they left has been added.
    static void run(const RingShape& shape, Run& run, std::uint64_t stopAt) {
        PieceRing ring(shape.slots, shape.pieces, shape.lanes);
        const auto add = [&](std::uint64_t piece, unsigned lane) {
            if (run.slots[piece % shape.slots] != piece)
                run.slotsRight = false;
            if (!hasNumbers(piece))
                return;
            // One thread at a time adds to a lane: the lock only guards the vector of lanes.
            const std::lock_guard lock(run.mutex);
            run.addedByLane[lane].push_back(piece);
        };
        std::vector<std::thread> makers;
        for (unsigned maker = 0; maker < shape.makers; ++maker)
            makers.emplace_back([&] {
                while (const std::optional<std::uint64_t> piece = ring.claim(add)) {
                    run.slots[*piece % shape.slots] = *piece;
                    ++run.made[*piece];
                    ring.made(*piece);
                    ring.help(add);
                }
            });
        for (std::uint64_t piece = 0; piece < std::min(stopAt, shape.pieces); ++piece) {
            ring.take(piece, add);
            if (run.slots[piece % shape.slots] != piece)
                run.slotsRight = false;
            run.taken.push_back(piece);
            ring.pass(piece);
        }
        ring.close();
        for (std::thread& maker : makers)
            maker.join();
        ring.help(add);
    }
};

// Every piece is made once and taken in order; each lane adds every piece with numbers, once and
// in order; no slot is made again while a piece in it is still in use.
TEST_P(PieceRingTest, TakesEveryPieceInOrderAndEachLaneAddsThosePassedOn) {
    const RingShape& shape = GetParam();
    Run outcome(shape);
    run(shape, outcome, shape.pieces);
    std::vector<std::uint64_t> passed;
    for (std::uint64_t piece = 0; piece < shape.pieces; ++piece) {
        EXPECT_EQ(outcome.made[piece], 1) << "piece " << piece;
        EXPECT_EQ(outcome.taken.size() > piece ? outcome.taken[piece] : UINT64_MAX, piece);
        if (hasNumbers(piece))
            passed.push_back(piece);
    }
    for (unsigned lane = 0; lane < shape.lanes; ++lane)
        EXPECT_EQ(outcome.addedByLane[lane], passed) << "lane " << lane;
    EXPECT_TRUE(outcome.slotsRight);
}

// A taker that stops early closes the ring: the makers stop within a round of the slots, and
// the lanes add only the pieces taken.
TEST_P(PieceRingTest, ClosingStopsTheMakersAndLeavesLaterPiecesUnadded) {
    const RingShape& shape = GetParam();
    constexpr std::uint64_t stopAt = 10;
    Run outcome(shape);
    run(shape, outcome, stopAt);
    std::uint64_t madeCount = 0;
    std::vector<std::uint64_t> passed;
    for (std::uint64_t piece = 0; piece < shape.pieces; ++piece) {
        madeCount += static_cast<std::uint64_t>(outcome.made[piece].load());
        if (piece < stopAt && hasNumbers(piece))
            passed.push_back(piece);
    }
    EXPECT_LE(madeCount, std::min(shape.pieces, stopAt + shape.slots));
    for (unsigned lane = 0; lane < shape.lanes; ++lane)
        EXPECT_EQ(outcome.addedByLane[lane], passed) << "lane " << lane;
    EXPECT_TRUE(outcome.slotsRight);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PieceRingTest,
                         ::testing::Values(RingShape{"OneSlotOneMaker", 1, 60, 1, 1},
                                           RingShape{"ManyMakersFewSlots", 3, 3000, 2, 8},
                                           RingShape{"MakersAsManyAsSlots", 10, 3000, 4, 10},
                                           RingShape{"NoLanes", 4, 200, 0, 3},
                                           RingShape{"MoreSlotsThanPieces", 16, 5, 3, 2},
                                           RingShape{"NoPieces", 4, 0, 2, 2}),
                         calvane::testing::caseName<RingShape>);

} // namespace
} // namespace calvane
