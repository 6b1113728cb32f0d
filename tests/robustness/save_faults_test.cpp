// Every file-system call of a save made to fail in turn: the user gets one clear message, and the
// file that was at the target before is still there, byte for byte, with nothing beside it.
#include "save_support.h"
#include "support/case_name.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "support/table_fixture.h"
#include "table/core/field_list.h"
#include "table/core/table_error.h"
#include "table/save/posix/save_file_system.h"
#include "table/save/summary_file.h"
#include "table/summary/summary_file_bytes.h"
#include "table/text/code_page.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ios>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace calvane {
namespace {

using namespace testing;

enum class Call {
    CreateNew,
    OpenExisting,
    ReadAt,
    Write,
    Lock,
    Reserve,
    Truncate,
    Sync,
    Close,
    ChangeOwner,
    ChangeMode,
    SetTimes,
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
    int openExisting(const std::string& path, int flags) override {
        return fails(Call::OpenExisting) ? -1 : SaveFileSystem::openExisting(path, flags);
    }
    ssize_t readAt(int fd, void* data, std::size_t size, off_t offset) override {
        if (fails(Call::ReadAt))
            return errno == 0 ? 0 : -1;
        return SaveFileSystem::readAt(fd, data, std::min(size, bytesPerWrite), offset);
    }
    ssize_t write(int fd, const void* data, std::size_t size) override {
        if (fails(Call::Write))
            return errno == 0 ? 0 : -1;
        return SaveFileSystem::write(fd, data, std::min(size, bytesPerWrite));
    }
    int lock(int fd) override { return fails(Call::Lock) ? -1 : SaveFileSystem::lock(fd); }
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
    int setTimes(int fd, const struct timespec times[2]) override {
        return fails(Call::SetTimes) ? -1 : SaveFileSystem::setTimes(fd, times);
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

// NoCopyAnywhere: the folder refuses the new file, and writing in place then finds no folder
// for the copy of the old content, the temporary folder included.
enum class Outcome { CannotCreate, WriteError, Saved, NoCopyAnywhere };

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
    if (outcome == Outcome::NoCopyAnywhere) {
        const char* temporary = std::getenv("TMPDIR");
        EXPECT_EQ(message, "Impossible de créer le fichier \"" + target +
                               "\". Aucune copie de son ancien contenu ne peut être faite, ni dans "
                               "son dossier (" +
                               std::strerror(fault.error) + "), ni dans le dossier temporaire \"" +
                               (temporary && *temporary ? temporary : "/tmp") + "\" (" +
                               std::strerror(fault.error) + ")");
    } else {
        EXPECT_EQ(message, outcome == Outcome::WriteError
                               // A write that takes nothing is a full disk.
                               ? writeError(target, fault.error == 0 ? ENOSPC : fault.error)
                               : cannotCreate(target, fault.error));
    }
    EXPECT_EQ(folder.names(), namesBefore) << "a temporary file was left behind";
    if (targetExists) {
        EXPECT_EQ(readBytes(target), earlierResults);
    }
}

using enum Outcome;

// A folder that takes no new file, or a target that nothing can be renamed over, leaves writing
// the existing file in place; that needs a copy of its old content somewhere, which a file
// system that refuses every new file or every rename cannot give (see InPlaceFallback below).
const Fault faults[] = {
    {"CreateDenied", Call::CreateNew, EACCES, CannotCreate, NoCopyAnywhere},
    {"CreateOnReadOnlyFileSystem", Call::CreateNew, EROFS, CannotCreate, NoCopyAnywhere},
    {"CreateOnFullDisk", Call::CreateNew, ENOSPC, CannotCreate, CannotCreate},
    {"CreateNameTaken", Call::CreateNew, EEXIST, CannotCreate, CannotCreate},
    {"WriteOnFullDisk", Call::Write, ENOSPC, WriteError, WriteError},
    {"WriteInputOutput", Call::Write, EIO, WriteError, WriteError},
    {"WriteTakesNothing", Call::Write, 0, WriteError, WriteError},
    {"SyncFails", Call::Sync, EIO, WriteError, WriteError},
    {"CloseFails", Call::Close, EDQUOT, WriteError, WriteError},
    {"RenameDenied", Call::Rename, EACCES, CannotCreate, CannotCreate},
    {"RenameAcrossDevices", Call::Rename, EXDEV, CannotCreate, CannotCreate},
    {"RenameOverBusyMount", Call::Rename, EBUSY, CannotCreate, CannotCreate},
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
        EXPECT_TRUE(*message == writeError(target, EIO) || *message == cannotCreate(target, EIO))
            << *message;
        EXPECT_EQ(readBytes(target), earlierResults);
    }
}

// A file with a second name (a hard link) is written in place, so both names see the summary.
// A whole copy of the old content is made first and put back on any failure: the file is old
// or new, never a mix, and the copy is gone once the save has ended. Only when putting it back
// fails too does the copy stay, named in the message.
enum class InPlaceOutcome { Refused, Failed, Written, KeptAside };

struct InPlaceFault {
    const char* name;
    Call call;
    int error;
    InPlaceOutcome outcome;
};

class InPlaceSaveFault : public ::testing::TestWithParam<InPlaceFault> {
  protected:
    void SetUp() override {
        writeBytes(m_target, earlierResults);
        ASSERT_EQ(::link(m_target.c_str(), m_otherName.c_str()), 0) << std::strerror(errno);
    }

    const ScratchFolder m_folder;
    const std::string m_target = m_folder / "resume.csv";
    const std::string m_otherName = m_folder / "autre-nom.csv";
    const std::vector<std::string> m_names{"autre-nom.csv", "resume.csv"};
};

TEST_P(InPlaceSaveFault, LeavesTheOldOrTheNewContent) {
    const InPlaceFault& fault = GetParam();
    FaultyFileSystem files;
    files.failEvery(fault.call, fault.error);
    const ScopedSaveFileSystem scoped(files);
    const std::optional<std::string> message = save(m_target);

    EXPECT_EQ(readBytes(m_otherName), readBytes(m_target)) << "the names were parted";
    switch (fault.outcome) {
    case InPlaceOutcome::Written:
        EXPECT_EQ(message, std::nullopt);
        EXPECT_EQ(readBytes(m_target), summaryBytes);
        EXPECT_EQ(m_folder.names(), m_names);
        break;
    case InPlaceOutcome::Refused:
    case InPlaceOutcome::Failed:
        if (fault.outcome == InPlaceOutcome::Refused) {
            EXPECT_EQ(message, cannotCreate(m_target, fault.error));
        } else {
            // The failed write is the file's, or that of the copy of its old content beside it.
            ASSERT_TRUE(message.has_value());
            const std::string copyStart = writeError(m_folder / ".resume.csv.calvane-", 0);
            EXPECT_TRUE(*message == writeError(m_target, fault.error) ||
                        (message->starts_with(copyStart.substr(0, copyStart.find("-\"") + 1)) &&
                         message->ends_with(std::strerror(fault.error))))
                << *message;
        }
        EXPECT_EQ(readBytes(m_target), earlierResults);
        EXPECT_EQ(m_folder.names(), m_names);
        break;
    case InPlaceOutcome::KeptAside: {
        const auto names = m_folder.names();
        ASSERT_EQ(names.size(), 3u) << ::testing::PrintToString(names);
        EXPECT_TRUE(names[0].starts_with(".resume.csv.calvane-ancien-")) << names[0];
        EXPECT_EQ(readBytes(m_folder / names[0]), earlierResults);
        EXPECT_EQ(message, writeError(m_target, fault.error) +
                               " ; le fichier est peut-être incomplet, son ancien contenu entier "
                               "est gardé dans \"" +
                               (m_folder / names[0]) + "\"");
        break;
    }
    }
}

using enum InPlaceOutcome;

// Each call fails every time it is made, putting back the old content included.
const InPlaceFault inPlaceFaults[] = {
    {"OpenDenied", Call::OpenExisting, EACCES, Refused},
    {"LockRefused", Call::Lock, EIO, Refused},
    {"LocksNotSupported", Call::Lock, ENOLCK, Written},
    {"CopyCannotBeMade", Call::CreateNew, ENOSPC, Refused},
    {"CopyCannotBeRead", Call::ReadAt, EIO, Failed},
    {"CopyCannotBeNamed", Call::Rename, EIO, Refused},
    {"NoRoomToReserve", Call::Reserve, ENOSPC, Failed},
    {"QuotaExceeded", Call::Reserve, EDQUOT, Failed},
    {"ReservationNotSupported", Call::Reserve, EOPNOTSUPP, Written},
    {"WriteInputOutput", Call::Write, EIO, Failed},
    {"TruncateFails", Call::Truncate, EIO, KeptAside},
    {"SyncFails", Call::Sync, EIO, Failed},
    {"CloseFails", Call::Close, EIO, KeptAside},
    {"TimesNotGivenBack", Call::SetTimes, EPERM, Written},
};

INSTANTIATE_TEST_SUITE_P(EachCall, InPlaceSaveFault, ::testing::ValuesIn(inPlaceFaults),
                         testing::caseName<InPlaceFault>);

// One failure at any single call of an in-place save, counted one by one: the old content is
// put back whole, or the save went through; no copy is left behind either way.
TEST(InPlaceSaveFaultSweep, EveryCallInTurn) {
    const ScratchFolder folder;
    const std::string target = folder / "resume.csv";
    writeBytes(target, earlierResults);
    ASSERT_EQ(::link(target.c_str(), (folder / "autre-nom.csv").c_str()), 0);
    for (int failing = 1;; ++failing) {
        SCOPED_TRACE("call " + std::to_string(failing) + " fails");
        writeBytes(target, earlierResults);
        FaultyFileSystem files;
        files.failCallNumber(failing, EIO);
        const ScopedSaveFileSystem scoped(files);
        const std::optional<std::string> message = save(target);
        const std::string content = readBytes(target);
        EXPECT_TRUE(content == earlierResults || content == summaryBytes) << content;
        EXPECT_EQ(content == summaryBytes, !message) << message.value_or("");
        if (files.calls() < failing)
            break;
        // The copy of the old content could not be removed after a whole save: harmless.
        const auto names = folder.names();
        EXPECT_TRUE(names.size() == 2 || (!message && names.size() == 3))
            << ::testing::PrintToString(names);
        for (const std::string& name : names)
            if (name.starts_with("."))
                std::filesystem::remove(folder / name);
    }
}

// The folder refuses new files, or nothing can be renamed over the target: the file is written in
// place, with the copy of its old content in the temporary folder when its own folder takes
// none, and nothing is left anywhere.
struct Refusal {
    const char* name;
    Call call;
    int error;
};

class InPlaceFallback : public ::testing::TestWithParam<Refusal> {};

// Fails only what touches the target's own folder.
class RefusingFolder : public SaveFileSystem {
  public:
    RefusingFolder(Call call, int error, std::string folder)
        : m_call(call), m_error(error), m_folder(std::move(folder)) {}
    int createNew(const std::string& path, mode_t mode) override {
        return refuses(Call::CreateNew, path) ? -1 : SaveFileSystem::createNew(path, mode);
    }
    int rename(const std::string& from, const std::string& to) override {
        const bool overTarget = to.find(".calvane-") == std::string::npos;
        return overTarget && refuses(Call::Rename, to) ? -1 : SaveFileSystem::rename(from, to);
    }

  private:
    bool refuses(Call call, const std::string& path) {
        if (call != m_call || !path.starts_with(m_folder))
            return false;
        errno = m_error;
        return true;
    }
    Call m_call;
    int m_error;
    std::string m_folder;
};

TEST_P(InPlaceFallback, WritesTheFileWhereItStands) {
    const auto [name, call, error] = GetParam();
    const ScratchFolder folder;
    const ScratchFolder temporaryFolder;
    const std::string target = folder / "resume.csv";
    writeBytes(target, earlierResults);
    ::setenv("TMPDIR", temporaryFolder.path().c_str(), 1);
    RefusingFolder files(call, error, folder.path());
    const ScopedSaveFileSystem scoped(files);
    const std::optional<std::string> message = save(target);
    ::unsetenv("TMPDIR");

    EXPECT_EQ(message, std::nullopt);
    EXPECT_EQ(readBytes(target), summaryBytes);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"resume.csv"});
    EXPECT_EQ(temporaryFolder.names(), std::vector<std::string>{});
}

const Refusal refusals[] = {
    {"FolderReadOnly", Call::CreateNew, EACCES},
    {"FileSystemReadOnly", Call::CreateNew, EROFS},
    {"MountedOnItsOwn", Call::Rename, EXDEV},
    {"BusyMountPoint", Call::Rename, EBUSY},
    {"OtherUsersFileInStickyFolder", Call::Rename, EPERM},
};

INSTANTIATE_TEST_SUITE_P(Refusals, InPlaceFallback, ::testing::ValuesIn(refusals),
                         testing::caseName<Refusal>);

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

    EXPECT_EQ(save(target), writeError(target, ENOSPC));
    EXPECT_EQ(readBytes(target), earlierResults);
    const auto names = folder.names();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(names[0].starts_with(".resume.csv.")) << names[0];
}

} // namespace
} // namespace calvane

namespace calvane {
namespace {

// Each megabyte written is handed to the disk at once, so that the sync at the end waits for
// less. That is a hint: refused every time, as a file system without it would, it changes
// nothing of the save.
TEST(SaveWriteback, RefusedHintsLoseNothing) {
    struct RefusingWriteback : SaveFileSystem {
        int startWriteback(int) override {
            ++calls;
            errno = EIO;
            return -1;
        }
        int calls = 0;
    };
    FieldList lines{"Espece;Masse"};
    for (int species = 0; species < 100000; ++species)
        lines.push_back("\"Species " + std::to_string(species) + " (Minimum)\";1234,5678");
    const std::string bytes = summaryFileBytes(lines, CodePage::Windows1252);
    ASSERT_GT(bytes.size(), std::size_t{3} << 20);
    const ScratchFolder folder;
    const std::string target = folder / "resume.csv";
    writeBytes(target, earlierResults);

    RefusingWriteback files;
    const ScopedSaveFileSystem scoped(files);
    SaveToFile(SummaryFileBytes(lines, CodePage::Windows1252), target);
    EXPECT_EQ(readBytes(target), bytes);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"resume.csv"});
    EXPECT_GE(files.calls, 3);
}

} // namespace
} // namespace calvane
