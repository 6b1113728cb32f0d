// Every file-system call of a save made to fail in turn: the user gets one clear message, and the
// file that was at the target before is still there, byte for byte, with nothing beside it.
#include "save_support.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "support/table_fixture.h"
#include "table/save_file_system.h"
#include "table/summary_file.h"
#include "table/table_error.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace calvane {
namespace {

using namespace testing;

enum class Call {
    CreateNew,
    OpenExisting,
    Write,
    Reserve,
    Truncate,
    Sync,
    Close,
    ChangeOwner,
    ChangeMode,
    ListAttributes,
    GetAttribute,
    SetAttribute,
    Rename,
    Remove
};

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
    int openExisting(const std::string& path) override {
        return fails(Call::OpenExisting) ? -1 : SaveFileSystem::openExisting(path);
    }
    ssize_t write(int fd, const void* data, std::size_t size) override {
        if (fails(Call::Write))
            return errno == 0 ? 0 : -1;
        return SaveFileSystem::write(fd, data, std::min(size, bytesPerWrite));
    }
    int reserve(int fd, off_t size) override {
        return fails(Call::Reserve) ? -1 : SaveFileSystem::reserve(fd, size);
    }
    int truncate(int fd, off_t size) override {
        return fails(Call::Truncate) ? -1 : SaveFileSystem::truncate(fd, size);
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
    int listAttributes(const std::string& path, std::string& names) override {
        return fails(Call::ListAttributes) ? -1 : SaveFileSystem::listAttributes(path, names);
    }
    int getAttribute(const std::string& path, const char* name, std::string& value) override {
        return fails(Call::GetAttribute) ? -1 : SaveFileSystem::getAttribute(path, name, value);
    }
    int setAttribute(int fd, const char* name, const std::string& value) override {
        return fails(Call::SetAttribute) ? -1 : SaveFileSystem::setAttribute(fd, name, value);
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

enum class Outcome { CannotCreate, WriteError, Saved };

struct Fault {
    const char* name;
    Call call;
    int error; // for a write, 0 means it takes nothing and reports no error
    Outcome whenNew;
    Outcome whenReplacing;
};

// The earlier file carries an extended attribute, so that copying attributes has work to do.
void writeEarlierResults(const std::string& target) {
    writeBytes(target, earlierResults);
    ::chmod(target.c_str(), 0640);
    ASSERT_EQ(::setxattr(target.c_str(), "user.calvane.test", "kept", 4, 0), 0)
        << std::strerror(errno);
}

class SaveFault : public ::testing::TestWithParam<std::tuple<Fault, bool>> {};

TEST_P(SaveFault, GivesOneClearMessageAndLosesNothing) {
    const auto& [fault, targetExists] = GetParam();
    const ScratchFolder folder;
    const std::string target = folder / "resume.csv";
    if (targetExists)
        writeEarlierResults(target);
    const auto namesBefore = folder.names();

    FaultyFileSystem files;
    files.failEvery(fault.call, fault.error);
    const ScopedSaveFileSystem scoped(files);
    const std::optional<std::string> message = save(target);

    const Outcome outcome = targetExists ? fault.whenReplacing : fault.whenNew;
    if (outcome == Outcome::Saved) {
        EXPECT_EQ(message, std::nullopt);
        EXPECT_EQ(readBytes(target), summaryBytes);
        EXPECT_EQ(folder.names(), std::vector<std::string>{"resume.csv"});
        // Without the owner or the mode given back, the file is at most as open as before.
        if (targetExists) {
            EXPECT_EQ(modeOf(target) & ~mode_t{0640}, 0u) << std::oct << modeOf(target);
        }
        return;
    }
    EXPECT_EQ(message,
              outcome == Outcome::WriteError ? writeError : cannotCreate(target, fault.error));
    EXPECT_EQ(folder.names(), namesBefore) << "a temporary file was left behind";
    if (targetExists) {
        EXPECT_EQ(readBytes(target), earlierResults);
    }
}

constexpr auto CannotCreate = Outcome::CannotCreate;
constexpr auto WriteError = Outcome::WriteError;
constexpr auto Saved = Outcome::Saved;

// A folder that takes no new file, or a target that nothing can be renamed over (a bind-mounted
// file), leaves writing the existing file in place.
const Fault faults[] = {
    {"CreateDenied", Call::CreateNew, EACCES, CannotCreate, Saved},
    {"CreateOnReadOnlyFileSystem", Call::CreateNew, EROFS, CannotCreate, Saved},
    {"CreateOnFullDisk", Call::CreateNew, ENOSPC, CannotCreate, CannotCreate},
    {"CreateNameTaken", Call::CreateNew, EEXIST, CannotCreate, CannotCreate},
    {"WriteOnFullDisk", Call::Write, ENOSPC, WriteError, WriteError},
    {"WriteInputOutput", Call::Write, EIO, WriteError, WriteError},
    {"WriteTakesNothing", Call::Write, 0, WriteError, WriteError},
    {"SyncFails", Call::Sync, EIO, WriteError, WriteError},
    {"CloseFails", Call::Close, EDQUOT, WriteError, WriteError},
    {"RenameDenied", Call::Rename, EACCES, CannotCreate, CannotCreate},
    {"RenameAcrossDevices", Call::Rename, EXDEV, CannotCreate, Saved},
    {"RenameOverBusyMount", Call::Rename, EBUSY, CannotCreate, Saved},
    {"OwnerNotGivenBack", Call::ChangeOwner, EPERM, Saved, Saved},
    {"ModeNotGivenBack", Call::ChangeMode, EPERM, Saved, Saved},
    {"AttributesNotSupported", Call::ListAttributes, ENOTSUP, Saved, Saved},
    {"AttributesUnreadable", Call::ListAttributes, EIO, Saved, CannotCreate},
    {"AttributeValueUnreadable", Call::GetAttribute, EIO, Saved, CannotCreate},
    {"AttributeNotSupportedByReplacement", Call::SetAttribute, EOPNOTSUPP, Saved, Saved},
    {"AttributeRefused", Call::SetAttribute, EPERM, Saved, CannotCreate},
    {"AttributeOnFullDisk", Call::SetAttribute, ENOSPC, Saved, CannotCreate},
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

// A file with a second name (a hard link) is written in place, so both names see the summary.
// Space is reserved before the old content is touched: a full disk fails with the file as it
// was. Past that point a failing disk can only be reported.
struct InPlaceFault {
    const char* name;
    Call call;
    int error;
    Outcome outcome;
    bool earlierKept; // when the save fails
};

class InPlaceSaveFault : public ::testing::TestWithParam<InPlaceFault> {};

TEST_P(InPlaceSaveFault, GivesOneClearMessage) {
    const InPlaceFault& fault = GetParam();
    const ScratchFolder folder;
    const std::string target = folder / "resume.csv";
    const std::string otherName = folder / "autre-nom.csv";
    writeBytes(target, earlierResults);
    ASSERT_EQ(::link(target.c_str(), otherName.c_str()), 0) << std::strerror(errno);

    FaultyFileSystem files;
    files.failEvery(fault.call, fault.error);
    const ScopedSaveFileSystem scoped(files);
    const std::optional<std::string> message = save(target);

    EXPECT_EQ(folder.names(), (std::vector<std::string>{"autre-nom.csv", "resume.csv"}));
    if (fault.outcome == Outcome::Saved) {
        EXPECT_EQ(message, std::nullopt);
        EXPECT_EQ(readBytes(target), summaryBytes);
        EXPECT_EQ(readBytes(otherName), summaryBytes);
        return;
    }
    EXPECT_EQ(message, fault.outcome == Outcome::WriteError ? writeError
                                                            : cannotCreate(target, fault.error));
    EXPECT_EQ(readBytes(otherName), readBytes(target)) << "the names were parted";
    if (fault.earlierKept) {
        EXPECT_EQ(readBytes(target), earlierResults);
    }
}

const InPlaceFault inPlaceFaults[] = {
    {"OpenDenied", Call::OpenExisting, EACCES, CannotCreate, true},
    {"NoRoomToReserve", Call::Reserve, ENOSPC, WriteError, true},
    {"QuotaExceeded", Call::Reserve, EDQUOT, WriteError, true},
    {"ReservationNotSupported", Call::Reserve, EOPNOTSUPP, Saved, true},
    {"WriteInputOutput", Call::Write, EIO, WriteError, false},
    {"TruncateFails", Call::Truncate, EIO, WriteError, false},
    {"SyncFails", Call::Sync, EIO, WriteError, false},
    {"CloseFails", Call::Close, EIO, WriteError, false},
};

INSTANTIATE_TEST_SUITE_P(EachCall, InPlaceSaveFault, ::testing::ValuesIn(inPlaceFaults),
                         testing::caseName<InPlaceFault>);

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
