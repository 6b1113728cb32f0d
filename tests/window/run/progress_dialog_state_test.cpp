// The progress dialog's state shared by every front end: where its bar stands, and the user's one
// request to stop.

#include "window/run/progress_dialog_state.h"

#include "window/run/background_reading.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>

namespace calvane {
namespace {

// Reading 1000 of 2000 bytes puts the bar at half its steps; 5000 bytes, more than the announced
// size, leaves it at its end instead of past it.
TEST(ProgressDialogState, ABarOfKnownSizeFollowsTheBytesRead) {
    const ProgressDialogState state(std::uint64_t{2000});
    EXPECT_FALSE(state.busy());
    EXPECT_EQ(state.barPosition(0), 0);
    EXPECT_EQ(state.barPosition(1000), progressBarSteps / 2);
    EXPECT_EQ(state.barPosition(5000), progressBarSteps);
}

// A size of 0 counts as no size: there is no share of it to show, so the position is nullopt
// instead of a number.
TEST(ProgressDialogState, AnUnknownOrEmptySizeGivesABusyBar) {
    for (const std::optional<std::uint64_t> size :
         {std::optional<std::uint64_t>(), std::optional<std::uint64_t>(0)}) {
        const ProgressDialogState state(size);
        EXPECT_TRUE(state.busy());
        EXPECT_EQ(state.barPosition(10), std::nullopt);
    }
}

// requestCancel returns true for the call that makes the request and false for a repeat, while
// cancelRequested stays true after both.
TEST(ProgressDialogState, TheUserAsksToStopOnce) {
    ProgressDialogState state(std::uint64_t{10});
    EXPECT_FALSE(state.cancelRequested());
    EXPECT_TRUE(state.requestCancel());
    EXPECT_TRUE(state.cancelRequested());
    EXPECT_FALSE(state.requestCancel());
    EXPECT_TRUE(state.cancelRequested());
}

} // namespace
} // namespace calvane
