// Saves that wait: for a lock another program holds on a file written in place (flock), for a
// pipe's reader that does not read, for a non-blocking pipe. The wait is said once, a cancel
// ends it with the old file as it was, and a reader that stops early is a failure where the
// caller asks so (the window). Real locks, FIFOs and pipes.
#include "save_support.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "table/core/field_list.h"
#include "table/core/run_cancelled.h"
#include "table/core/table_error.h"
#include "table/save/posix/save_file_system.h"
#include "table/save/summary_file.h"
#include "table/summary/summary_file_bytes.h"
#include "table/text/code_page.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace calvane {
namespace {

using namespace testing;
using namespace std::chrono_literals;

// A summary larger than a pipe holds, so that a reader who does not read stops the save.
const FieldList largeSummary(20'000, "\"Pinus sylvestris (Moyenne)\";4,9;2");

// How a save run on a thread of its own ended.
enum class Ended { Saved, Cancelled, Failed };
struct SaveEnd {
    Ended how = Ended::Saved;
    std::string message;
};

SaveEnd saveWith(const FieldList& lines, const std::string& path, const SaveRules& rules) {
    try {
        SaveToFile(SummaryFileBytes(lines, CodePage::Windows1252), path, rules);
    } catch (const RunCancelled&) {
        return {Ended::Cancelled, {}};
    } catch (const TableError& error) {
        return {Ended::Failed, error.what()};
    }
    return {};
}

// A file with a second name, so that it is written in place, and another open file that holds
// its lock as another program would.
class LockedFile : public ::testing::Test {
  protected:
    void SetUp() override {
        writeBytes(m_target, earlierResults);
        ASSERT_EQ(::link(m_target.c_str(), (m_folder / "autre-nom.csv").c_str()), 0);
        m_holder = ::open(m_target.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(m_holder, 0);
        ASSERT_EQ(::flock(m_holder, LOCK_EX), 0);
        m_names = m_folder.names();
    }
    void TearDown() override { ::close(m_holder); }

    ScratchFolder m_folder;
    std::string m_target = m_folder / "resume.csv";
    int m_holder = -1;
    std::vector<std::string> m_names;
};

TEST_F(LockedFile, WaitIsSaidOnceAndCancelLeavesTheFileAsItWas) {
    std::atomic<bool> cancel = false;
    std::atomic<int> told = 0;
    std::string toldPath;
    SaveRules rules;
    rules.cancel = &cancel;
    rules.waitingForLock = [&](const std::string& shownPath) {
        toldPath = shownPath;
        ++told;
    };
    auto end =
        std::async(std::launch::async, [&] { return saveWith(summaryLines, m_target, rules); });
    EXPECT_EQ(end.wait_for(500ms), std::future_status::timeout) << "the lock was not waited for";
    EXPECT_EQ(told.load(), 1);
    cancel = true;
    ASSERT_EQ(end.wait_for(2s), std::future_status::ready) << "the cancel did not end the wait";
    EXPECT_EQ(end.get().how, Ended::Cancelled);
    EXPECT_EQ(told.load(), 1);
    EXPECT_EQ(toldPath, m_target);
    EXPECT_EQ(readBytes(m_target), earlierResults);
    EXPECT_EQ(m_folder.names(), m_names);
}

TEST_F(LockedFile, SaveGoesOnOnceTheLockIsFreed) {
    std::atomic<int> told = 0;
    SaveRules rules;
    rules.waitingForLock = [&](const std::string&) { ++told; };
    auto end =
        std::async(std::launch::async, [&] { return saveWith(summaryLines, m_target, rules); });
    EXPECT_EQ(end.wait_for(300ms), std::future_status::timeout);
    ::flock(m_holder, LOCK_UN);
    ASSERT_EQ(end.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(end.get().how, Ended::Saved);
    EXPECT_EQ(told.load(), 1);
    EXPECT_EQ(readBytes(m_target), summaryBytes);
    EXPECT_EQ(readBytes(m_folder / "autre-nom.csv"), summaryBytes);
}

// A FIFO whose reader opened it but never reads: the save waits once the pipe is full, and a
// cancel ends it.
TEST(PipeReaderThatDoesNotRead, CancelEndsTheSave) {
    const ScratchFolder folder;
    const std::string fifo = folder / "p.csv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    std::atomic<bool> cancel = false;
    SaveRules rules;
    rules.waitForPipeReader = false;
    rules.cancel = &cancel;
    auto end = std::async(std::launch::async, [&] { return saveWith(largeSummary, fifo, rules); });
    EXPECT_EQ(end.wait_for(500ms), std::future_status::timeout);
    cancel = true;
    ASSERT_EQ(end.wait_for(2s), std::future_status::ready);
    EXPECT_EQ(end.get().how, Ended::Cancelled);
    ::close(reader);
}

// A reader that takes 100 bytes and goes: no failure for the command line, whose user asked for
// as much (head); a failure with its reason for the window.
TEST(PipeReaderThatStopsEarly, FailsWhereTheCallerAsks) {
    std::signal(SIGPIPE, SIG_IGN);
    const ScratchFolder folder;
    const std::string fifo = folder / "p.csv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const bool window : {false, true}) {
        std::thread reader([&] {
            const int fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
            char bytes[100];
            [[maybe_unused]] const ssize_t got = ::read(fd, bytes, sizeof bytes);
            ::close(fd);
        });
        SaveRules rules;
        rules.readerMayStopEarly = !window;
        const SaveEnd end = saveWith(largeSummary, fifo, rules);
        reader.join();
        if (window) {
            EXPECT_EQ(end.how, Ended::Failed);
            EXPECT_EQ(end.message, writeError(fifo, EPIPE));
        } else {
            EXPECT_EQ(end.how, Ended::Saved) << end.message;
        }
    }
}

// Cancelled while it writes, at the first write: the file is as it was, written in place or
// replaced, and nothing is left beside it.
class CancelAtFirstWrite : public SaveFileSystem {
  public:
    explicit CancelAtFirstWrite(std::atomic<bool>& cancel, std::string target)
        : m_cancel(cancel), m_target(std::move(target)) {}
    int openExisting(const std::string& path, int flags) override {
        const int fd = SaveFileSystem::openExisting(path, flags);
        if (path == m_target)
            m_targetFd = fd;
        return fd;
    }
    ssize_t write(int fd, const void* data, std::size_t size) override {
        // The copy of the old content is made first; the summary's first block sets the flag.
        const bool intoTarget = fd == m_targetFd;
        const ssize_t written = SaveFileSystem::write(fd, data, std::min<std::size_t>(size, 16));
        if (intoTarget || m_targetFd < 0)
            m_cancel = true;
        return written;
    }

  private:
    std::atomic<bool>& m_cancel;
    std::string m_target;
    int m_targetFd = -1;
};

class CancelledWrite : public ::testing::TestWithParam<bool> {};

TEST_P(CancelledWrite, LeavesTheOldFile) {
    const bool inPlace = GetParam();
    const ScratchFolder folder;
    const std::string target = folder / "resume.csv";
    writeBytes(target, earlierResults);
    if (inPlace) {
        ASSERT_EQ(::link(target.c_str(), (folder / "autre-nom.csv").c_str()), 0);
    }
    const auto names = folder.names();
    std::atomic<bool> cancel = false;
    CancelAtFirstWrite files(cancel, target);
    const ScopedSaveFileSystem scoped(files);
    SaveRules rules;
    rules.cancel = &cancel;
    const SaveEnd end = saveWith(largeSummary, target, rules);
    EXPECT_EQ(end.how, Ended::Cancelled) << end.message;
    EXPECT_EQ(readBytes(target), earlierResults);
    EXPECT_EQ(folder.names(), names);
}

INSTANTIATE_TEST_SUITE_P(Targets, CancelledWrite, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& target) {
                             return std::string(target.param ? "InPlace" : "Replaced");
                         });

// A folder that takes no new file and a temporary folder that does not exist: the message names
// the temporary folder, and the file is as it was.
class RefusedFolder : public SaveFileSystem {
  public:
    explicit RefusedFolder(std::string folder) : m_folder(std::move(folder)) {}
    int createNew(const std::string& path, mode_t mode) override {
        if (path.starts_with(m_folder)) {
            errno = EACCES;
            return -1;
        }
        return SaveFileSystem::createNew(path, mode);
    }

  private:
    std::string m_folder;
};

TEST(MissingTemporaryFolder, IsNamed) {
    const ScratchFolder folder;
    const std::string target = folder / "f.csv";
    writeBytes(target, earlierResults);
    RefusedFolder files(folder.path());
    const ScopedSaveFileSystem scoped(files);
    const char* earlier = std::getenv("TMPDIR");
    const std::string kept = earlier ? earlier : "";
    ::setenv("TMPDIR", "/nonexistent", 1);
    const std::optional<std::string> message = save(target);
    if (earlier)
        ::setenv("TMPDIR", kept.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    EXPECT_EQ(message, "Impossible de créer le fichier \"" + target +
                           "\". Aucune copie de son ancien contenu ne peut être faite, ni dans "
                           "son dossier (" +
                           std::strerror(EACCES) +
                           "), ni dans le dossier temporaire \"/nonexistent\" (" +
                           std::strerror(ENOENT) + ")");
    EXPECT_EQ(readBytes(target), earlierResults);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"f.csv"});
}

} // namespace
} // namespace calvane
