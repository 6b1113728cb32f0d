// A save interrupted by a signal that ends the process: the hidden temporary file goes with it,
// the file the user had stays as it was, and the process ends by that signal as the shell
// expects. The signal arrives while the summary is being written, from a child process so that
// the test itself lives on.
#include "save_support.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "support/table_fixture.h"
#include "table/save_file_system.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace calvane {
namespace {

using namespace testing;

// Sends the signal to its own process at the first write of the temporary file.
class SignalOnWrite : public SaveFileSystem {
  public:
    explicit SignalOnWrite(int signal) : m_signal(signal) {}
    ssize_t write(int fd, const void* data, std::size_t size) override {
        ::kill(::getpid(), m_signal);
        return SaveFileSystem::write(fd, data, size);
    }

  private:
    int m_signal;
};

struct Interruption {
    const char* name;
    int signal;
    bool ignored; // the process ignores it, as under nohup
};

class InterruptedSave : public ::testing::TestWithParam<Interruption> {};

TEST_P(InterruptedSave, LeavesNoTemporaryFile) {
    const Interruption& interruption = GetParam();
    const ScratchFolder folder;
    const std::string target = folder / "resume.csv";
    writeBytes(target, earlierResults);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << std::strerror(errno);
    if (child == 0) {
        if (interruption.ignored)
            std::signal(interruption.signal, SIG_IGN);
        SignalOnWrite files(interruption.signal);
        const ScopedSaveFileSystem scoped(files);
        ::_exit(save(target) ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    if (interruption.ignored) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(readBytes(target), summaryBytes);
    } else {
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), interruption.signal);
        EXPECT_EQ(readBytes(target), earlierResults);
    }
    EXPECT_EQ(folder.names(), std::vector<std::string>{"resume.csv"});
}

const Interruption interruptions[] = {
    {"CtrlC", SIGINT, false},
    {"Terminated", SIGTERM, false},
    {"TerminalClosed", SIGHUP, false},
    {"TerminalClosedUnderNohup", SIGHUP, true},
};

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedSave, ::testing::ValuesIn(interruptions),
                         caseName<Interruption>);

} // namespace
} // namespace calvane
