// A save interrupted by a signal that ends the process, at every moment of the save in turn:
// the file the user had is found whole, old or new and never a mix, nothing hidden is left
// beside it, and the process ends by that signal as the shell expects. A file written in place
// (it has a second name) holds the signal back until it is whole. SIGKILL cannot be caught: it
// may leave a file written in place half done, but then a whole copy of its old content stays
// beside it. The signal comes from the process itself, in a child, so that the test lives on.
#include "save_support.h"
#include "support/case_name.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "support/table_fixture.h"
#include "table/core/field_list.h"
#include "table/save/posix/save_file_system.h"
#include "table/save/summary_file.h"
#include "table/summary/summary_file_bytes.h"
#include "table/text/code_page.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace calvane {
namespace {

using namespace testing;

// Sends the signal to its own process at one call of the save, counted from 1; writes and reads
// take a few kilobytes at a time, so that there are many moments within the copying too.
class SignalAtCall : public SaveFileSystem {
  public:
    static constexpr std::size_t bytesPerCall = 4096;

    SignalAtCall(int signal, int call) : m_signal(signal), m_call(call) {}
    int createNew(const std::string& path, mode_t mode) override {
        count();
        return SaveFileSystem::createNew(path, mode);
    }
    int openExisting(const std::string& path, int flags) override {
        count();
        return SaveFileSystem::openExisting(path, flags);
    }
    ssize_t readAt(int fd, void* data, std::size_t size, off_t offset) override {
        count();
        return SaveFileSystem::readAt(fd, data, std::min(size, bytesPerCall), offset);
    }
    ssize_t write(int fd, const void* data, std::size_t size) override {
        count();
        return SaveFileSystem::write(fd, data, std::min(size, bytesPerCall));
    }
    int lock(int fd) override {
        count();
        return SaveFileSystem::lock(fd);
    }
    int reserve(int fd, off_t size) override {
        count();
        return SaveFileSystem::reserve(fd, size);
    }
    int truncate(int fd, off_t size) override {
        count();
        return SaveFileSystem::truncate(fd, size);
    }
    int sync(int fd) override {
        count();
        return SaveFileSystem::sync(fd);
    }
    int close(int fd) override {
        count();
        return SaveFileSystem::close(fd);
    }
    int rename(const std::string& from, const std::string& to) override {
        count();
        return SaveFileSystem::rename(from, to);
    }
    int remove(const std::string& path) override {
        count();
        return SaveFileSystem::remove(path);
    }

  private:
    void count() {
        if (++m_calls == m_call)
            ::kill(::getpid(), m_signal);
    }
    int m_signal;
    int m_call;
    int m_calls = 0;
};

// Larger than a few blocks of SignalAtCall on both sides, and of different lengths, so a mix
// of the two would show.
const std::string earlier = [] {
    std::string bytes = "Espece;Masse\r\n";
    for (int i = 0; bytes.size() < 40'000; ++i)
        bytes += "\"Abies " + std::to_string(i) + " (Minimum)\";3\r\n";
    return bytes;
}();
const FieldList summary = [] {
    FieldList lines{"Espece;Longueur"};
    for (int i = 0; i < 1500; ++i)
        lines.push_back("\"Pinus " + std::to_string(i) + " (Moyenne)\";4,9");
    return lines;
}();
const std::string summaryFile = summaryFileBytes(summary, CodePage::Windows1252);

struct Interruption {
    const char* name;
    int signal;
    bool ignored; // the process ignores it, as under nohup
    bool inPlace; // the target has a second name, so it is written where it stands
};

struct Ending {
    int status = 0;
    std::string content;
    std::vector<std::string> names;
    std::optional<std::string> oldContentCopy; // ".resume.csv.calvane-ancien-XXXXXXXX"
};

// Saves the summary over the earlier content in a child that sends itself the signal at the
// given call; what the child's end left behind.
Ending saveInterruptedAt(const Interruption& interruption, int call) {
    const ScratchFolder folder;
    const std::string target = folder / "resume.csv";
    writeBytes(target, earlier);
    if (interruption.inPlace) {
        EXPECT_EQ(::link(target.c_str(), (folder / "autre-nom.csv").c_str()), 0);
    }

    const pid_t child = ::fork();
    if (child == 0) {
        // SIGQUIT would leave a core file wherever the tests run.
        const struct rlimit noCoreFile {};
        ::setrlimit(RLIMIT_CORE, &noCoreFile);
        if (interruption.ignored)
            std::signal(interruption.signal, SIG_IGN);
        SignalAtCall files(interruption.signal, call);
        const ScopedSaveFileSystem scoped(files);
        try {
            SaveToFile(SummaryFileBytes(summary, CodePage::Windows1252), target);
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    Ending ending;
    EXPECT_EQ(::waitpid(child, &ending.status, 0), child);
    ending.content = readBytes(target);
    ending.names = folder.names();
    for (const std::string& name : ending.names)
        if (name.starts_with(".resume.csv.calvane-ancien-"))
            ending.oldContentCopy = readBytes(folder / name);
    return ending;
}

class InterruptedSave : public ::testing::TestWithParam<Interruption> {};

TEST_P(InterruptedSave, LeavesTheOldOrTheNewFileAndNothingBeside) {
    const Interruption& interruption = GetParam();
    const std::vector<std::string> names =
        interruption.inPlace ? std::vector<std::string>{"autre-nom.csv", "resume.csv"}
                             : std::vector<std::string>{"resume.csv"};
    for (int call = 1; call <= 80; ++call) {
        SCOPED_TRACE("signal at call " + std::to_string(call));
        const Ending ending = saveInterruptedAt(interruption, call);
        EXPECT_EQ(ending.names, names);
        EXPECT_TRUE(ending.content == earlier || ending.content == summaryFile)
            << ending.content.size() << " bytes, a mix of old and new";
        if (interruption.ignored || (ending.content == summaryFile && WIFEXITED(ending.status))) {
            // Ignored, or the save had ended before the call was reached.
            EXPECT_TRUE(WIFEXITED(ending.status) && WEXITSTATUS(ending.status) == 0)
                << ending.status;
            EXPECT_EQ(ending.content, summaryFile);
            continue;
        }
        ASSERT_TRUE(WIFSIGNALED(ending.status)) << ending.status;
        EXPECT_EQ(WTERMSIG(ending.status), interruption.signal);
    }
}

const Interruption interruptions[] = {
    {"CtrlC", SIGINT, false, false},
    {"CtrlBackslash", SIGQUIT, false, false},
    {"Terminated", SIGTERM, false, false},
    {"TerminalClosed", SIGHUP, false, false},
    {"TerminalClosedUnderNohup", SIGHUP, true, false},
    {"CtrlCInPlace", SIGINT, false, true},
    {"CtrlBackslashInPlace", SIGQUIT, false, true},
    {"TerminatedInPlace", SIGTERM, false, true},
    {"TerminalClosedInPlace", SIGHUP, false, true},
    {"TerminalClosedUnderNohupInPlace", SIGHUP, true, true},
};

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedSave, ::testing::ValuesIn(interruptions),
                         caseName<Interruption>);

// SIGKILL at every moment of an in-place save: the file is old or new, or else a whole copy of
// its old content is beside it under the name the user is told about. At most a partial
// temporary copy may remain besides.
TEST(KilledInPlaceSave, KeepsAWholeCopyOfTheOldContent) {
    for (int call = 1; call <= 80; ++call) {
        SCOPED_TRACE("SIGKILL at call " + std::to_string(call));
        const Ending ending = saveInterruptedAt({"Killed", SIGKILL, false, true}, call);
        if (WIFEXITED(ending.status)) {
            EXPECT_EQ(ending.content, summaryFile); // the save had ended before that call
            continue;
        }
        ASSERT_TRUE(WIFSIGNALED(ending.status) && WTERMSIG(ending.status) == SIGKILL);
        if (ending.content == earlier || ending.content == summaryFile)
            continue;
        EXPECT_EQ(ending.oldContentCopy, earlier) << "the old content is lost";
    }
}

} // namespace
} // namespace calvane
