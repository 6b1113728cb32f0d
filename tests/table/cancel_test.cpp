#include "support/table_fixture.h"

#include "table/core/table_error.h"
#include "table/process_csv_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

namespace calvane {
namespace {

using namespace std::chrono_literals;

// Many short lines, so that small pieces give many of them.
std::string longTable() {
    std::string text = "id;espece;m1;m2\r\n";
    // Gives about 91 KB, so some 357 pieces of 256 bytes: plenty left to read after the first one.
    for (int line = 0; line < 5000; ++line)
        text += std::to_string(line) + (line % 2 ? ";Parus;1,5;2\r\n" : ";Sitta;3;4,25\r\n");
    return text;
}

// Feeds a pipe from a thread. With holdOpen, the writer stays silent after the bytes, its end
// still open, until the reader is done with the pipe or a long time has passed.
class PipeFeeder {
  public:
    PipeFeeder(std::string bytes, bool holdOpen) : m_bytes(std::move(bytes)) {
        // The reader may stop before the end: the writer then just stops too.
        std::signal(SIGPIPE, SIG_IGN);
        int ends[2];
        if (::pipe(ends) != 0)
            throw std::runtime_error("no pipe");
        m_readEnd = ends[0];
        m_writer = std::thread([this, fd = ends[1], holdOpen] {
            for (std::size_t done = 0; done < m_bytes.size();) {
                const ssize_t written = ::write(fd, m_bytes.data() + done, m_bytes.size() - done);
                if (written <= 0)
                    break;
                done += static_cast<std::size_t>(written);
            }
            if (holdOpen) {
                std::unique_lock lock(m_mutex);
                m_readerDone.wait_for(lock, 20s, [this] { return m_finished; });
            }
            ::close(fd);
        });
    }

    ~PipeFeeder() {
        {
            const std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_readerDone.notify_all();
        ::close(m_readEnd);
        m_writer.join();
    }

    int readEnd() const { return m_readEnd; }

  private:
    std::string m_bytes;
    int m_readEnd = -1;
    std::mutex m_mutex;
    std::condition_variable m_readerDone;
    bool m_finished = false;
    std::thread m_writer;
};

struct CancelCase {
    const char* name;
    bool fromPipe;
    unsigned threads;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CancelCase.
void PrintTo(const CancelCase& cancelCase, std::ostream* out) {
    *out << cancelCase.name;
}

class CancelTest : public testing::TableFixture, public ::testing::WithParamInterface<CancelCase> {
  protected:
    // Runs the long table from the case's source in pieces of 256 bytes.
    void run(const TableOptions& options, FieldList& output) {
        // A copy, so the caller's options can serve for another run.
        TableOptions small = options;
        small.chunkBytes = 256;
        small.threads = GetParam().threads;
        if (GetParam().fromPipe) {
            PipeFeeder feeder(longTable(), false);
            processCsvDescriptor(feeder.readEnd(), "-", output, small);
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
    // Raises the flag during the first piece; a count still at 1 afterwards shows that no further
    // piece was reported.
    options.progress = [&](std::uint64_t) {
        ++pieces;
        cancel = true;
    };
    // Filled beforehand, so that a run that cleared or extended the output before stopping would
    // show.
    FieldList output{"kept"};
    EXPECT_THROW(run(options, output), RunCancelled);
    EXPECT_EQ(pieces, 1);
    EXPECT_EQ(output, FieldList{"kept"});
}

TEST_P(CancelTest, AFlagLeftUnsetChangesNothing) {
    std::atomic<bool> cancel = false;
    TableOptions options = testing::smallTableOptions();
    FieldList expected;
    // The run without a flag sets the expected result for the same source and thread count.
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
    // With nothing written the run waits for its very first byte; with a header and one row it
    // waits in the middle of the table.
    for (const std::string& written :
         {std::string(), std::string("id;espece;m1\r\n1;Parus;2\r\n")}) {
        // holdOpen keeps the write end open, so the reader sees neither more bytes nor the end of
        // the file.
        PipeFeeder feeder(written, true);
        std::atomic<bool> cancel = false;
        TableOptions options = testing::smallTableOptions();
        options.cancel = &cancel;
        std::thread canceller([&cancel] {
            std::this_thread::sleep_for(50ms);
            cancel = true;
        });
        FieldList output;
        EXPECT_THROW(processCsvDescriptor(feeder.readEnd(), "-", output, options), RunCancelled)
            << written.size() << " bytes written";
        // The thread must be joined before it and the flag it refers to go out of scope;
        // destroying a joinable std::thread ends the process.
        canceller.join();
    }
}

} // namespace
} // namespace calvane
