// Every file-system call of a save made to fail in turn: the user gets one clear message, and the
// file that was at the target before is still there, byte for byte, with nothing beside it.
#include "scratch_folder.h"
#include "table/save_file_system.h"
#include "table/summary_file.h"
#include "table/table_error.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace calvane {
namespace {

using testing::readBytes;
using testing::ScratchFolder;
using testing::writeBytes;

enum class Call { CreateNew, Write, Sync, Close, ChangeOwner, ChangeMode, Rename, Remove };

// Reaches the real disk except where told to fail. Writes take a few bytes at a time, as a
// nearly full disk may, so a failure can also strike a save half written.
class FaultyFileSystem : public SaveFileSystem {
  public:
    static constexpr std::size_t bytesPerWrite = 7;

    void failEvery(Call call, int error) { m_failing.emplace_back(call, error); }
    void failCallNumber(int number, int error) {
        m_failAtCall = number;
        m_failAtCallError = error;
    }
    int calls() const { return m_calls; }

    int createNew(const std::string& path, mode_t mode) override {
        return fails(Call::CreateNew) ? -1 : SaveFileSystem::createNew(path, mode);
    }
    ssize_t write(int fd, const void* data, std::size_t size) override {
        if (fails(Call::Write))
            return errno == 0 ? 0 : -1;
        return SaveFileSystem::write(fd, data, std::min(size, bytesPerWrite));
    }
    int sync(int fd) override { return fails(Call::Sync) ? -1 : SaveFileSystem::sync(fd); }
    int close(int fd) override {
        // The descriptor is released whatever close answers, as on Linux.
        const bool failing = fails(Call::Close);
        const int error = errno;
        SaveFileSystem::close(fd);
        errno = error;
        return failing ? -1 : 0;
    }
    int changeOwner(int fd, uid_t owner, gid_t group) override {
        return fails(Call::ChangeOwner) ? -1 : SaveFileSystem::changeOwner(fd, owner, group);
    }
    int changeMode(int fd, mode_t mode) override {
        return fails(Call::ChangeMode) ? -1 : SaveFileSystem::changeMode(fd, mode);
    }
    int rename(const std::string& from, const std::string& to) override {
        return fails(Call::Rename) ? -1 : SaveFileSystem::rename(from, to);
    }
    int remove(const std::string& path) override {
        return fails(Call::Remove) ? -1 : SaveFileSystem::remove(path);
    }

  private:
    bool fails(Call call) {
        ++m_calls;
        std::optional<int> error;
        if (m_calls == m_failAtCall)
            error = m_failAtCallError;
        for (const auto& [failingCall, failingError] : m_failing)
            if (failingCall == call)
                error = failingError;
        if (error)
            errno = *error;
        return error.has_value();
    }

    std::vector<std::pair<Call, int>> m_failing;
    int m_failAtCall = 0;
    int m_failAtCallError = 0;
    int m_calls = 0;
};

const FieldList summary = {"Espece;Longueur;\"Largeur aile\"", "\"Pinus (Minimum)\";4,9;2",
                           "\"Pinus (Maximum)\";5,1;2", "\"Pinus (Moyenne)\";5;2"};
const std::string summaryBytes = summaryFileBytes(summary, CodePage::Windows1252);
const std::string earlierResults = "Espece;Masse\r\n\"Abies (Minimum)\";3\r\n";

std::string cannotCreate(const std::string& path, int error) {
    return "Impossible de créer le fichier \"" + path + "\". " + std::strerror(error);
}
const std::string writeError = "Erreur d'écriture dans le flux";

// The message of a failed save, or nothing when it succeeded.
std::optional<std::string> save(const std::string& path) {
    try {
        SaveToFile(summary, path, CodePage::Windows1252);
    } catch (const TableError& error) {
        return error.what();
    }
    return std::nullopt;
}

mode_t modeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

enum class Outcome { CannotCreate, WriteError, Saved };

struct Fault {
    const char* name;
    Call call;
    int error; // for a write, 0 means it takes nothing and reports no error
    Outcome outcome;
};

class SaveFault : public ::testing::TestWithParam<std::tuple<Fault, bool>> {};

TEST_P(SaveFault, GivesOneClearMessageAndLosesNothing) {
    const auto& [fault, targetExists] = GetParam();
    const ScratchFolder folder;
    const std::string target = folder / "resume.csv";
    if (targetExists) {
        writeBytes(target, earlierResults);
        ::chmod(target.c_str(), 0640);
    }
    const auto namesBefore = folder.names();

    FaultyFileSystem files;
    files.failEvery(fault.call, fault.error);
    const ScopedSaveFileSystem scoped(files);
    const std::optional<std::string> message = save(target);

    if (fault.outcome == Outcome::Saved) {
        EXPECT_EQ(message, std::nullopt);
        EXPECT_EQ(readBytes(target), summaryBytes);
        EXPECT_EQ(folder.names(), std::vector<std::string>{"resume.csv"});
        // Without the owner or the mode given back, the file is at most as open as before.
        if (targetExists) {
            EXPECT_EQ(modeOf(target) & ~mode_t{0640}, 0u) << std::oct << modeOf(target);
        }
        return;
    }
    EXPECT_EQ(message, fault.outcome == Outcome::WriteError ? writeError
                                                            : cannotCreate(target, fault.error));
    EXPECT_EQ(folder.names(), namesBefore) << "a temporary file was left behind";
    if (targetExists) {
        EXPECT_EQ(readBytes(target), earlierResults);
    }
}

const Fault faults[] = {
    {"CreateDenied", Call::CreateNew, EACCES, Outcome::CannotCreate},
    {"CreateOnFullDisk", Call::CreateNew, ENOSPC, Outcome::CannotCreate},
    {"CreateNameTaken", Call::CreateNew, EEXIST, Outcome::CannotCreate},
    {"WriteOnFullDisk", Call::Write, ENOSPC, Outcome::WriteError},
    {"WriteInputOutput", Call::Write, EIO, Outcome::WriteError},
    {"WriteTakesNothing", Call::Write, 0, Outcome::WriteError},
    {"SyncFails", Call::Sync, EIO, Outcome::WriteError},
    {"CloseFails", Call::Close, EDQUOT, Outcome::WriteError},
    {"RenameDenied", Call::Rename, EACCES, Outcome::CannotCreate},
    {"RenameAcrossDevices", Call::Rename, EXDEV, Outcome::CannotCreate},
    {"OwnerNotGivenBack", Call::ChangeOwner, EPERM, Outcome::Saved},
    {"ModeNotGivenBack", Call::ChangeMode, EPERM, Outcome::Saved},
};

std::string faultName(const ::testing::TestParamInfo<SaveFault::ParamType>& fault) {
    return std::string(std::get<0>(fault.param).name) +
           (std::get<1>(fault.param) ? "_Replacing" : "_New");
}

INSTANTIATE_TEST_SUITE_P(EachCall, SaveFault,
                         ::testing::Combine(::testing::ValuesIn(faults), ::testing::Bool()),
                         faultName);

// Whatever call of the save fails, counted one by one through a save of many small writes.
TEST(SaveFaultSweep, EveryCallInTurn) {
    const ScratchFolder folder;
    const std::string target = folder / "resume.csv";
    for (int failing = 1;; ++failing) {
        SCOPED_TRACE("call " + std::to_string(failing) + " fails");
        writeBytes(target, earlierResults);
        FaultyFileSystem files;
        files.failCallNumber(failing, EIO);
        const ScopedSaveFileSystem scoped(files);
        const std::optional<std::string> message = save(target);
        if (files.calls() < failing) {
            // Every call has had its turn and the last save met no failure.
            EXPECT_EQ(message, std::nullopt);
            EXPECT_GT(failing,
                      static_cast<int>(summaryBytes.size() / FaultyFileSystem::bytesPerWrite));
            break;
        }
        EXPECT_EQ(folder.names(), std::vector<std::string>{"resume.csv"});
        if (!message) {
            EXPECT_EQ(readBytes(target), summaryBytes); // only the owner or mode failed
            continue;
        }
        EXPECT_TRUE(*message == writeError || *message == cannotCreate(target, EIO)) << *message;
        EXPECT_EQ(readBytes(target), earlierResults);
    }
}

// When even the clean-up fails, the message is still about what went wrong first, and the file
// the user had is untouched; the hidden temporary file is all that remains of the attempt.
TEST(SaveFaultCleanUp, FailedRemovalKeepsTheFirstMessage) {
    const ScratchFolder folder;
    const std::string target = folder / "resume.csv";
    writeBytes(target, earlierResults);
    FaultyFileSystem files;
    files.failEvery(Call::Write, ENOSPC);
    files.failEvery(Call::Remove, EIO);
    const ScopedSaveFileSystem scoped(files);

    EXPECT_EQ(save(target), writeError);
    EXPECT_EQ(readBytes(target), earlierResults);
    const auto names = folder.names();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(names[0].starts_with(".resume.csv.")) << names[0];
}

} // namespace
} // namespace calvane
