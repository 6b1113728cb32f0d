// The timing of a reading's progress, written once for every window: when the dialog appears,
// and how often its bar follows the reading.

#include "window/run/background_reading.h"

#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "support/table_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace calvane {
namespace {

using namespace std::chrono_literals;

// A dialog that remembers what the timers asked of it.
class RecordedView : public ProgressView {
  public:
    void appear() override { ++appearances; }
    void setBytesDone(std::uint64_t bytesDone) override { shownBytes = bytesDone; }

    int appearances = 0;
    std::optional<std::uint64_t> shownBytes;
};

TEST(ProgressTimers, TheDialogAfterHalfASecondOnceAndTheBarEveryTenth) {
    EXPECT_EQ(progressTimers[0].interval, 500ms);
    EXPECT_FALSE(progressTimers[0].repeats);
    EXPECT_EQ(progressTimers[1].interval, 100ms);
    EXPECT_TRUE(progressTimers[1].repeats);
}

TEST(ProgressTimers, AReadingThatHasEndedShowsNoDialogButItsBytes) {
    const testing::ScratchFolder folder;
    const std::string table = folder / "table.csv";
    testing::writeBytes(table, testing::exampleTable);
    BackgroundReading reading(table, testing::smallTableOptions(), nullptr, [] {});
    while (!reading.finished())
        std::this_thread::yield();
    RecordedView view;
    progressTimers[0].fire(reading, view);
    progressTimers[1].fire(reading, view);
    EXPECT_EQ(view.appearances, 0);
    EXPECT_EQ(view.shownBytes, reading.bytesDone());
    EXPECT_GT(reading.bytesDone(), 0u);
}

} // namespace
} // namespace calvane
