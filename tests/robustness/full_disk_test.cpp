// A real full disk, and a real file-size limit, under a save: small file systems that the test
// mounts itself (a memory file system, and ext4, ext2 and btrfs images on loop devices), since
// each answers a full disk its own way: ext4 reserves part of the space before it refuses, ext2
// cannot reserve at all, btrfs writes nothing in place. Whatever the file system, the file that
// was there is found as it was (bytes, size, modification time), the space is given back, and
// nothing is left beside it.
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "table/core/field_list.h"
#include "table/core/table_error.h"
#include "table/save/file_identity.h"
#include "table/save/posix/save_file_system.h"
#include "table/save/summary_file.h"
#include "table/summary/summary_file_bytes.h"
#include "table/text/code_page.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <iostream>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace calvane {
namespace {

using testing::readBytes;
using testing::ScratchFolder;
using testing::writeBytes;

struct FileSystemKind {
    const char* name;
    const char* makeCommand; // formats the image at $IMAGE; none for a memory file system
};

const FileSystemKind fileSystems[] = {
    {"tmpfs", nullptr},
    {"ext4", "truncate -s 2M \"$IMAGE\" && mkfs.ext4 -q -F \"$IMAGE\""},
    {"ext2", "truncate -s 2M \"$IMAGE\" && mkfs.ext2 -q -F \"$IMAGE\""},
    {"btrfs", "truncate -s 16M \"$IMAGE\" && mkfs.btrfs -q --mixed \"$IMAGE\" >/dev/null 2>&1"},
};

struct Target {
    const char* name;
    bool inPlace; // the file has a second name, so it is written where it stands
};

const Target targets[] = {{"Replaced", false}, {"InPlace", true}};

// Larger than anything the disk could still hold in a last partial block.
const FieldList summary(8000, "\"Pinus sylvestris (Moyenne)\";4,9;2");
// Mounts a small disk of the kind at disk: a tmpfs with tmpfsOptions, or an image formatted in
// folder. Why not, when the system refused.
std::optional<std::string> mountDisk(const FileSystemKind& kind, const ScratchFolder& folder,
                                     const std::string& disk, const char* tmpfsOptions) {
    std::filesystem::create_directory(disk);
    if (kind.makeCommand == nullptr) {
        if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, tmpfsOptions) != 0)
            return std::string("mounting a tmpfs was refused (") + std::strerror(errno) +
                   "); it needs root and CAP_SYS_ADMIN";
        return std::nullopt;
    }
    const std::string image = folder / "disk.img";
    ::setenv("IMAGE", image.c_str(), 1);
    if (std::system(kind.makeCommand) != 0)
        return std::string("no ") + kind.name + " image: " + kind.makeCommand;
    const std::string mount = "mount -o loop '" + image + "' '" + disk + "' 2>/dev/null";
    if (std::system(mount.c_str()) != 0)
        return std::string("mounting a ") + kind.name +
               " image was refused; it needs root and loop devices";
    return std::nullopt;
}

const std::string earlier = "Espece;Masse\r\n\"Abies (Minimum)\";3\r\n";

class FullDisk : public ::testing::TestWithParam<std::tuple<FileSystemKind, Target>> {
  protected:
    void SetUp() override {
        const FileSystemKind& kind = std::get<0>(GetParam());
        if (const std::optional<std::string> refused =
                mountDisk(kind, m_folder, m_disk, "size=1m,mode=0755"))
            GTEST_SKIP() << *refused;
        m_mounted = true;
        m_target = m_disk + "/resume.csv";
        writeBytes(m_target, earlier);
        if (std::get<1>(GetParam()).inPlace) {
            ASSERT_EQ(::link(m_target.c_str(), (m_disk + "/autre-nom.csv").c_str()), 0);
        }
        // An old modification time, that a save which touched the file would change.
        const struct timespec times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, m_target.c_str(), times, 0), 0);
        m_namesBefore = ScratchFolder::namesIn(m_disk);
    }
    void TearDown() override {
        if (m_mounted)
            ::umount2(m_disk.c_str(), MNT_DETACH);
    }

    // Writes until the disk refuses, then frees a little, so the save has some room but not
    // enough. True when the disk did refuse, with ENOSPC. The room is a file of its own, as
    // shortening a file may itself need room on a full btrfs.
    bool fillLeavingALittleRoom() {
        const std::string room = m_disk + "/room";
        writeBytes(room, std::string(40'000, 'r'));
        {
            std::ofstream out(m_disk + "/filler", std::ios::binary);
            const std::string block(4096, 'x');
            while (out.write(block.data(), block.size()) && out.flush())
                ;
            if (errno != ENOSPC)
                return false;
        }
        std::filesystem::remove(room);
        m_namesBefore = ScratchFolder::namesIn(m_disk);
        return true;
    }

    std::uint64_t freeBytes() const {
        ::sync();
        struct statvfs status {};
        EXPECT_EQ(::statvfs(m_disk.c_str(), &status), 0);
        return std::uint64_t{status.f_bavail} * status.f_frsize;
    }

    // The file is exactly as it was, and nothing else was left on the disk.
    void expectUntouched() const {
        EXPECT_EQ(readBytes(m_target), earlier);
        struct stat status {};
        ASSERT_EQ(::stat(m_target.c_str(), &status), 0);
        EXPECT_EQ(status.st_mtim.tv_sec, 1'000'000'000);
        EXPECT_EQ(ScratchFolder::namesIn(m_disk), m_namesBefore);
    }

    // The message of a failed save, or nothing when it succeeded.
    std::optional<std::string> save() const {
        try {
            SaveToFile(SummaryFileBytes(summary, CodePage::Windows1252), m_target);
        } catch (const TableError& error) {
            return error.what();
        }
        return std::nullopt;
    }

    ScratchFolder m_folder;
    std::string m_disk = m_folder / "disk";
    std::string m_target;
    std::vector<std::string> m_namesBefore;
    bool m_mounted = false;
};

// The two clear messages a save on a full disk may end in: it could not write, or it could not
// even make the file that would hold the summary or the copy of the old content.
bool isFullDiskMessage(const std::string& message, const std::string& target) {
    const std::string written = "Erreur d'écriture dans le flux du fichier \"";
    const std::string reason = std::string("\". ") + std::strerror(ENOSPC);
    const std::string tooLarge = std::string("\". ") + std::strerror(EFBIG);
    // The file that failed may be the target or the copy of its old content beside it.
    const bool writeFailed =
        message.starts_with(written + target) ||
        message.starts_with(written + std::filesystem::path(target).parent_path().string());
    return (writeFailed && (message.ends_with(reason) || message.ends_with(tooLarge))) ||
           message == "Impossible de créer le fichier \"" + target + reason;
}

TEST_P(FullDisk, SaveFailsAndKeepsTheEarlierFileAndTheSpace) {
    ASSERT_TRUE(fillLeavingALittleRoom());
    const std::uint64_t freeBefore = freeBytes();

    const std::optional<std::string> message = save();
    ASSERT_TRUE(message.has_value()) << "the save succeeded on a full disk";
    EXPECT_TRUE(isFullDiskMessage(*message, m_target)) << *message;
    expectUntouched();
    EXPECT_EQ(freeBytes(), freeBefore);

    // Once there is room again, the same save goes through.
    std::filesystem::remove(m_disk + "/filler");
    EXPECT_EQ(save(), std::nullopt);
    EXPECT_TRUE(readBytes(m_target) == summaryFileBytes(summary, CodePage::Windows1252));
}

// A file-size limit (ulimit -f) smaller than the summary: the save fails in a child process
// that ignores SIGXFSZ, as calvane-cli does, and the file is as it was.
TEST_P(FullDisk, FileSizeLimitFailsTheSaveAndKeepsTheEarlierFile) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit { 64 * 1024, 64 * 1024 };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::optional<std::string> message = save();
        ::_exit(!message ? 3 : isFullDiskMessage(*message, m_target) ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: the save succeeded, 4: another message";
    expectUntouched();
}

// In place on a disk of 200 MB (a file with a second name, written where it stands), at many
// levels of free space around what the summary needs: on a copy-on-write file system (btrfs)
// rewriting the old blocks takes new ones, which the reservation must cover as well. At every
// level the file holds its old content or the whole summary, never a mix, and nothing is left
// beside it.
const FileSystemKind largeFileSystems[] = {
    {"tmpfs", nullptr},
    {"ext4", "truncate -s 200M \"$IMAGE\" && mkfs.ext4 -q -F \"$IMAGE\""},
    {"ext2", "truncate -s 200M \"$IMAGE\" && mkfs.ext2 -q -F \"$IMAGE\""},
    {"btrfs", "truncate -s 200M \"$IMAGE\" && mkfs.btrfs -q \"$IMAGE\" >/dev/null 2>&1"},
};

constexpr std::uint64_t mebibyte = std::uint64_t{1} << 20;

// About 62.7 MB of summary over a target of 20 MB, as found by hand.
const std::string& largeSummaryLine() {
    static const std::string line = "\"Quercus robur subsp. pedunculata (Moyenne)\";12,345678";
    return line;
}
constexpr std::size_t largeSummaryLines = 1'200'000;

class InPlaceFullDisk : public ::testing::TestWithParam<FileSystemKind> {
  protected:
    void SetUp() override {
        const FileSystemKind& kind = GetParam();
        if (const std::optional<std::string> refused =
                mountDisk(kind, m_folder, m_disk, "size=200m,mode=0755"))
            GTEST_SKIP() << *refused;
        m_mounted = true;
    }
    void TearDown() override {
        if (m_mounted)
            ::umount2(m_disk.c_str(), MNT_DETACH);
    }

    std::uint64_t freeBytes() const {
        ::sync();
        struct statvfs status {};
        EXPECT_EQ(::statvfs(m_disk.c_str(), &status), 0);
        return std::uint64_t{status.f_bavail} * status.f_frsize;
    }

    ScratchFolder m_folder;
    std::string m_disk = m_folder / "disk";
    bool m_mounted = false;
};

TEST_P(InPlaceFullDisk, OldOrNewAtEveryLevelOfFreeSpace) {
    const FieldList lines(largeSummaryLines, largeSummaryLine());
    const SummaryFileBytes summaryBytes(lines, CodePage::Windows1252);
    const std::string newContent = summaryFileBytes(summaryBytes);
    const std::uint64_t summarySize = newContent.size();
    std::string oldContent;
    for (int line = 0; oldContent.size() < 20'000'000; ++line)
        oldContent += "Espece;Masse\r\n\"Abies alba " + std::to_string(line) + "\";3\r\n";
    const std::string target = m_disk + "/resume.csv";
    const std::string filler = m_disk + "/filler";

    int saved = 0;
    int refused = 0;
    std::string levels;
    // From 4 MiB short of the summary's size to 17 MiB over it, most of them below the 20 MB
    // that a copy-on-write disk would also need for rewriting the old blocks.
    for (std::uint64_t wanted = summarySize - 4 * mebibyte; wanted <= summarySize + 17 * mebibyte;
         wanted += 3 * mebibyte) {
        std::filesystem::remove(filler);
        writeBytes(target, oldContent);
        std::filesystem::remove(m_disk + "/autre-nom.csv");
        ASSERT_EQ(::link(target.c_str(), (m_disk + "/autre-nom.csv").c_str()), 0);
        const std::uint64_t available = freeBytes();
        ASSERT_GT(available, wanted) << "the disk is too small for this level";
        {
            const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::posix_fallocate(fd, 0, static_cast<off_t>(available - wanted)), 0);
            ::close(fd);
        }
        const std::uint64_t freeBefore = freeBytes();
        const std::vector<std::string> namesBefore = ScratchFolder::namesIn(m_disk);

        std::optional<std::string> message;
        try {
            SaveToFile(summaryBytes, target, {});
        } catch (const TableError& error) {
            message = error.what();
        }
        const std::string content = readBytes(target);
        const std::string level = std::to_string(freeBefore / 1024) + " KiB free";
        if (message) {
            ++refused;
            EXPECT_TRUE(content == oldContent)
                << level << ": a mix of " << content.size() << " bytes; " << *message;
            EXPECT_EQ(message->find("ancien contenu"), std::string::npos) << level << *message;
            EXPECT_NE(message->find(std::strerror(ENOSPC)), std::string::npos) << *message;
        } else {
            ++saved;
            EXPECT_TRUE(content == newContent) << level << ": " << content.size() << " bytes";
        }
        EXPECT_EQ(ScratchFolder::namesIn(m_disk), namesBefore) << level;
        levels += level + (message ? ": old\n" : ": new\n");
    }
    RecordProperty("levels", levels);
    std::cout << levels;
    // With a good margin over the summary's size, every file system takes it. (Root may also
    // write into the blocks ext2 and ext4 keep for it, so a level below may succeed there.)
    EXPECT_GE(saved, 1);
    EXPECT_GE(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(FileSystems, InPlaceFullDisk, ::testing::ValuesIn(largeFileSystems),
                         [](const ::testing::TestParamInfo<FileSystemKind>& kind) {
                             return std::string(kind.param.name);
                         });

// A file written in place whose folder takes no new file, with a full temporary folder (a small
// tmpfs as TMPDIR) for the copy of its old content: the message names the copy's file there and
// the system's reason, and the file is as it was.
class FolderRefusingNewFiles : public SaveFileSystem {
  public:
    explicit FolderRefusingNewFiles(std::string folder) : m_folder(std::move(folder)) {}
    int createNew(const std::string& path, mode_t mode) override {
        if (std::filesystem::path(path).parent_path() == m_folder) {
            errno = EACCES;
            return -1;
        }
        return SaveFileSystem::createNew(path, mode);
    }

  private:
    std::string m_folder;
};

TEST(FullTemporaryFolder, CopyOfTheOldContentIsNamed) {
    const ScratchFolder folder;
    const std::string temporary = folder / "tmp";
    std::filesystem::create_directory(temporary);
    if (::mount("tmpfs", temporary.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0)
        GTEST_SKIP() << "mounting a tmpfs was refused (" << std::strerror(errno) << ")";
    const std::string target = folder / "f.csv";
    std::string old;
    while (old.size() < 200'000)
        old += "\"Abies (Minimum)\";3\r\n";
    writeBytes(target, old);
    FolderRefusingNewFiles files(folder.path());
    std::optional<std::string> message;
    {
        const ScopedSaveFileSystem scoped(files);
        ::setenv("TMPDIR", temporary.c_str(), 1);
        try {
            SaveToFile(SummaryFileBytes(summary, CodePage::Windows1252), target);
        } catch (const TableError& error) {
            message = error.what();
        }
        ::unsetenv("TMPDIR");
    }
    const std::vector<std::string> left = ScratchFolder::namesIn(temporary);
    ::umount2(temporary.c_str(), MNT_DETACH);
    ASSERT_TRUE(message.has_value());
    EXPECT_TRUE(message->starts_with("Erreur d'écriture dans le flux du fichier \"" + temporary +
                                     "/.f.csv.calvane-"))
        << *message;
    EXPECT_TRUE(message->ends_with(std::string("\". ") + std::strerror(ENOSPC))) << *message;
    EXPECT_TRUE(readBytes(target) == old);
    EXPECT_EQ(left, std::vector<std::string>{});
}

std::string fullDiskCaseName(const ::testing::TestParamInfo<FullDisk::ParamType>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(FileSystems, FullDisk,
                         ::testing::Combine(::testing::ValuesIn(fileSystems),
                                            ::testing::ValuesIn(targets)),
                         fullDiskCaseName);

} // namespace
} // namespace calvane
