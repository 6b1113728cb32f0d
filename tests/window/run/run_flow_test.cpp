// The run of the main window's button through a front end of the test's own: the real engine
// and files, with the dialogs answered and the boxes recorded at once. Each window's test
// program plays the same cases through its own dialogs and boxes.

#include "fake_front.h"
#include "run_cases.h"

#include "table/run_audit.h"
#include "table/summary/table_summary.h"
#include "table/table_options.h"
#include "window/run/form_design.h"
#include "window/run/format_settings.h"
#include "window/run/run_flow.h"

#include "support/case_name.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "support/table_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using calvane::testing::RunCase;

using FakeFront = calvane::testing::FakeFront<calvane::RunFront>;

// A front end whose user stops the reading: the engine never runs.
class CancellingFront : public FakeFront {
  public:
    using FakeFront::FakeFront;
    // An empty result stands for a reading that was given up; the arguments go unused, so the path
    // and options handed over make no difference.
    std::optional<calvane::TableSummary> readTable(const std::string&, const calvane::TableOptions&,
                                                   calvane::RunAudit&) override {
        return std::nullopt;
    }
};

class RunFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // FormatSettings is shared by the whole program, so it is set again before each test: the
        // run table writes 5,1 and 4,9, which would not count as numbers with a point as
        // separator.
        calvane::FormatSettings.decimalSeparator = U',';
        calvane::testing::writeRunFolder(m_folder);
    }

    // A cancel stays an empty answer; a name becomes a full path under this test's folder.
    std::optional<std::string> answer(const std::optional<std::string>& name) const {
        if (!name)
            return std::nullopt;
        return calvane::testing::pathIn(m_folder, *name);
    }
    std::vector<std::optional<std::string>> answers(const RunCase& run) const {
        std::vector<std::optional<std::string>> paths;
        for (const auto& name : run.answers)
            paths.push_back(answer(name));
        return paths;
    }
    fs::path output() const { return m_folder / calvane::testing::runOutput; }

    calvane::testing::ScratchFolder m_scratch;
    // Built from m_scratch, so it must stay declared after it. Going through u8string makes the
    // path's bytes read as UTF-8 instead of the system's narrow encoding.
    fs::path m_folder{std::u8string(m_scratch.path().begin(), m_scratch.path().end())};
};

class RunFlowCases : public RunFlowTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RunFlowCases, ShowsWhatItShouldAndWritesWhatItShould) {
    const RunCase& run = GetParam();
    if (run.before)
        calvane::testing::writeBytes(output(), *run.before);
    FakeFront front(answers(run));
    front.species = run.speciesColumn;
    front.firstMeasure = run.firstMeasureColumn;

    calvane::Button1Click(front);

    // The whole list is compared, so an extra box, a missing one or two in the wrong order fails
    // the case.
    EXPECT_EQ(front.seen, calvane::testing::expectedSeen(run, m_folder));
    // No file and an empty file are different results here.
    EXPECT_EQ(calvane::testing::bytesIfAny(output()), run.written);
    // Checked after every case, whatever its answers: no run may create this folder.
    EXPECT_FALSE(fs::exists(m_folder / "no-folder"));
}

INSTANTIATE_TEST_SUITE_P(Runs, RunFlowCases, ::testing::ValuesIn(calvane::testing::runCases()),
                         calvane::testing::caseName<RunCase>);

TEST_F(RunFlowTest, TheDetailedStatisticsAddTheirRows) {
    FakeFront front({answer("table.csv"), answer(calvane::testing::runOutput)}, true);
    calvane::Button1Click(front);
    EXPECT_EQ(calvane::testing::bytesIfAny(output()), calvane::testing::pinusDetailedSummary());
}

TEST_F(RunFlowTest, AStoppedReadingEndsTheRunWithoutATrace) {
    calvane::testing::writeBytes(output(), "old");
    CancellingFront front({answer("table.csv"), answer(calvane::testing::runOutput)});
    calvane::Button1Click(front);
    EXPECT_EQ(front.seen, std::vector<std::string>{calvane::testing::openDialog});
    EXPECT_EQ(calvane::testing::bytesIfAny(output()), "old");
}

} // namespace
