/*
 * Checks that a CSV run whose cancel flag is set ends with RunCancelled and leaves its output
 * untouched. The parameterised tests read one table from a file or from a pipe standing in for
 * standard input, with one thread or three, and set the flag from the progress callback. The last
 * test sets it from another thread while the pipe has nothing more to give.
 */
#include "support/pipe_feeder.h"
#include "support/standard_input.h"
#include "support/table_fixture.h"

#include "support/case_name.h"
#include "table/core/field_list.h"
#include "table/core/run_cancelled.h"
#include "table/core/table_error.h"
#include "table/process_csv_file.h"
#include "table/table_options.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

namespace calvane {
namespace {

using namespace std::chrono_literals;
using testing::PipeFeeder;
using testing::StandardInputFrom;

// Many short lines, so that small pieces give many of them.
std::string longTable() {
    // About 91 kB in all, so pieces of 256 bytes come in the hundreds. Even ids are Sitta and odd
    // ones Parus, each with a decimal comma in one column.
    std::string text = "id;espece;m1;m2\r\n";
    for (int line = 0; line < 5000; ++line)
        text += std::to_string(line) + (line % 2 ? ";Parus;1,5;2\r\n" : ";Sitta;3;4,25\r\n");
    return text;
}

struct CancelCase {
    const char* name;
    bool fromPipe;
    unsigned threads;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const CancelCase& cancelCase, std::ostream* out) {
    *out << cancelCase.name;
}

class CancelTest : public testing::TableFixture, public ::testing::WithParamInterface<CancelCase> {
  protected:
    // Runs the long table from the case's source in pieces of 256 bytes.
    void run(const TableOptions& options, FieldList& output) {
        TableOptions small = options;
        small.chunkBytes = 256;
        small.threads = GetParam().threads;
        if (GetParam().fromPipe) {
            // Declared before the input guard, so it is destroyed after it and the pipe outlives
            // the redirection.
            PipeFeeder feeder(longTable(), false);
            const StandardInputFrom input(feeder.readEnd());
            ProcessCSVFile("-", output, small);
        } else {
            ProcessCSVFile(write("table.csv", longTable()).string(), output, small);
        }
    }
};

TEST_P(CancelTest, StopsAtTheNextPieceAndLeavesTheOutputAsItWas) {
    std::atomic<bool> cancel = false;
    int pieces = 0;
    TableOptions options = testing::smallTableOptions();
    options.cancel = &cancel;
    // The first report sets the flag, so a second one would mean that the run went on after the
    // cancel.
    options.progress = [&](std::uint64_t) {
        ++pieces;
        cancel = true;
    };
    // A list that is not empty shows that a cancelled run neither clears it nor adds to it.
    FieldList output{"kept"};
    EXPECT_THROW(run(options, output), RunCancelled);
    EXPECT_EQ(pieces, 1);
    EXPECT_EQ(output, FieldList{"kept"});
}

TEST_P(CancelTest, AFlagLeftUnsetChangesNothing) {
    std::atomic<bool> cancel = false;
    TableOptions options = testing::smallTableOptions();
    FieldList expected;
    run(options, expected);
    options.cancel = &cancel;
    FieldList output;
    run(options, output);
    EXPECT_EQ(output, expected);
    EXPECT_EQ(output.size(), 7u); // a header and three rows for each of the two species
}

INSTANTIATE_TEST_SUITE_P(Sources, CancelTest,
                         ::testing::Values(CancelCase{"FileOneThread", false, 1},
                                           CancelCase{"FileThreeThreads", false, 3},
                                           CancelCase{"PipeOneThread", true, 1},
                                           CancelCase{"PipeThreeThreads", true, 3}),
                         testing::caseName<CancelCase>);

// A writer that goes quiet must not keep a cancelled run waiting for its next bytes.
TEST(CancelSilentPipeTest, EndsWithoutWaitingForTheWriter) {
    // With nothing written, the run waits for its first byte; with a header and a row, it waits
    // after complete lines.
    for (const std::string& written :
         {std::string(), std::string("id;espece;m1\r\n1;Parus;2\r\n")}) {
        PipeFeeder feeder(written, true);
        std::atomic<bool> cancel = false;
        TableOptions options = testing::smallTableOptions();
        options.cancel = &cancel;
        std::thread canceller([&cancel] {
            std::this_thread::sleep_for(50ms);
            cancel = true;
        });
        const StandardInputFrom input(feeder.readEnd());
        FieldList output;
        // EXPECT_THROW does not leave the loop when it fails, so the join below is still reached;
        // destroying a joinable thread would end the program.
        EXPECT_THROW(ProcessCSVFile("-", output, options), RunCancelled)
            << written.size() << " bytes written";
        canceller.join();
    }
}

} // namespace
} // namespace calvane
