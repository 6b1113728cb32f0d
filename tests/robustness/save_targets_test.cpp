// Saving to targets that are more than a plain file in a writable folder: other names of the
// file, its access control list and attributes, links, descriptors, very long names. Each keeps
// what the user had, or fails with one clear message and nothing changed.
#include "save_support.h"
#include "support/case_name.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "support/table_fixture.h"
#include "table/core/field_list.h"
#include "table/save/summary_file.h"
#include "table/summary/summary_file_bytes.h"
#include "table/text/code_page.h"

#include <gtest/gtest.h>

#include <acl/libacl.h>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace calvane {
namespace {

using namespace testing;

ino_t inodeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_ino;
}

std::string accessControlList(const std::string& path) {
    const acl_t acl = ::acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
    if (acl == nullptr)
        return std::string("error: ") + std::strerror(errno);
    char* text = ::acl_to_any_text(acl, nullptr, ',', 0);
    std::string result = text;
    ::acl_free(text);
    ::acl_free(acl);
    return result;
}

std::string attribute(const std::string& path, const char* name) {
    char value[256];
    const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? std::string("error: ") + std::strerror(errno)
                    : std::string(value, static_cast<std::size_t>(size));
}

TEST(SaveTarget, FileWithAnotherNameIsWrittenInPlace) {
    const ScratchFolder folder;
    const std::string target = folder / "resume.csv";
    const std::string otherName = folder / "copie.csv";
    writeBytes(target, earlierResults);
    ASSERT_EQ(::link(target.c_str(), otherName.c_str()), 0) << std::strerror(errno);
    const ino_t inode = inodeOf(target);

    EXPECT_EQ(save(target), std::nullopt);
    EXPECT_EQ(readBytes(target), summaryBytes);
    EXPECT_EQ(readBytes(otherName), summaryBytes);
    EXPECT_EQ(inodeOf(target), inode);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"copie.csv", "resume.csv"}));
}

TEST(SaveTarget, LongerEarlierFileIsCutToTheSummaryInPlace) {
    const ScratchFolder folder;
    const std::string target = folder / "resume.csv";
    writeBytes(target, std::string(10'000, 'x'));
    ASSERT_EQ(::link(target.c_str(), (folder / "copie.csv").c_str()), 0);

    EXPECT_EQ(save(target), std::nullopt);
    EXPECT_EQ(readBytes(target), summaryBytes);
}

// A group that was shut out by the access control list stays shut out, and attributes the user
// set stay on the file.
TEST(SaveTarget, ReplacementKeepsAccessControlListAndAttributes) {
    const ScratchFolder folder;
    const std::string target = folder / "resume.csv";
    writeBytes(target, earlierResults);
    const char* const list = "user::rw-,user:nobody:rw-,group::---,mask::rw-,other::r--";
    const acl_t acl = ::acl_from_text(list);
    ASSERT_NE(acl, nullptr);
    const int set = ::acl_set_file(target.c_str(), ACL_TYPE_ACCESS, acl);
    ::acl_free(acl);
    if (set != 0 && errno == ENOTSUP)
        GTEST_SKIP() << "this file system has no access control lists";
    ASSERT_EQ(set, 0) << std::strerror(errno);
    ASSERT_EQ(::setxattr(target.c_str(), "user.origine", "terrain", 7, 0), 0);
    const std::string listBefore = accessControlList(target);
    const mode_t modeBefore = modeOf(target);

    EXPECT_EQ(save(target), std::nullopt);
    EXPECT_EQ(readBytes(target), summaryBytes);
    EXPECT_EQ(accessControlList(target), listBefore);
    EXPECT_EQ(modeOf(target), modeBefore);
    EXPECT_EQ(attribute(target, "user.origine"), "terrain");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"resume.csv"});
}

TEST(SaveTarget, DanglingLinkCreatesTheFileItNames) {
    const ScratchFolder folder;
    std::filesystem::create_directory(folder / "resultats");
    const std::string link = folder / "dernier.csv";
    ASSERT_EQ(::symlink("resultats/resume.csv", link.c_str()), 0);

    EXPECT_EQ(save(link), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readBytes(folder / "resultats/resume.csv"), summaryBytes);
    EXPECT_EQ(ScratchFolder::namesIn(folder / "resultats"), std::vector<std::string>{"resume.csv"});
}

TEST(SaveTarget, LinkLoopIsReportedAndNothingIsCreated) {
    const ScratchFolder folder;
    const std::string first = folder / "a.csv";
    ASSERT_EQ(::symlink("b.csv", first.c_str()), 0);
    ASSERT_EQ(::symlink("a.csv", (folder / "b.csv").c_str()), 0);
    const auto currentFolder = std::filesystem::current_path();
    const auto namesHere = ScratchFolder::namesIn(currentFolder);

    EXPECT_EQ(save(first), cannotCreate(first, ELOOP));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"a.csv", "b.csv"}));
    EXPECT_EQ(ScratchFolder::namesIn(currentFolder), namesHere);
}

// Every name the file system takes can be saved to, although the temporary file beside it adds
// to the name.
TEST(SaveTarget, LongestNamesAreSaved) {
    const ScratchFolder folder;
    for (const std::string& name :
         {std::string(244, 'r'), std::string(255, 'r'), std::string(126, 'e') + "\xC3\xA9"}) {
        SCOPED_TRACE(name.size());
        const std::string target = folder / name;
        EXPECT_EQ(save(target), std::nullopt);
        EXPECT_EQ(save(target), std::nullopt) << "replacing it";
        EXPECT_EQ(readBytes(target), summaryBytes);
        std::filesystem::remove(target);
    }
    EXPECT_TRUE(folder.names().empty());
}

// Two runs saving to the same file with another name at the same moment take turns: the file
// then holds one whole summary, never the start of one and the end of the other.
TEST(SaveTarget, TwoInPlaceSavesAtOnceLeaveOneWholeSummary) {
    const ScratchFolder folder;
    const std::string target = folder / "resume.csv";
    const FieldList large(60'000, "\"Pinus sylvestris (Moyenne)\";4,9;2");
    const FieldList small{"Espece;Masse", "\"Abies (Minimum)\";3"};
    const std::string largeBytes = summaryFileBytes(large, CodePage::Windows1252);
    const std::string smallBytes = summaryFileBytes(small, CodePage::Windows1252);
    writeBytes(target, earlierResults);
    ASSERT_EQ(::link(target.c_str(), (folder / "autre-nom.csv").c_str()), 0);

    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        pid_t children[2];
        for (int i = 0; i < 2; ++i) {
            children[i] = ::fork();
            ASSERT_GE(children[i], 0);
            if (children[i] == 0) {
                try {
                    SaveToFile(SummaryFileBytes(i == 0 ? large : small, CodePage::Windows1252),
                               target);
                } catch (...) {
                    ::_exit(1);
                }
                ::_exit(0);
            }
        }
        for (const pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        const std::string content = readBytes(target);
        EXPECT_TRUE(content == largeBytes || content == smallBytes)
            << content.size() << " bytes: a mix of both summaries";
        EXPECT_EQ(folder.names(), (std::vector<std::string>{"autre-nom.csv", "resume.csv"}));
    }
}

// A relative name in a current folder whose absolute path, with the name, is longer than the
// system takes (PATH_MAX) is saved as it is read: relative to that folder. Both a folder just
// short of the limit and one far past it, where the system cannot even tell its path.
TEST(SaveTarget, RelativeNameInAVeryDeepFolderIsSaved) {
    const ScratchFolder folder;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // In a child, so that the tests' own current folder stays where it is.
        std::string path = folder.path();
        if (::chdir(path.c_str()) != 0)
            ::_exit(10);
        for (const std::size_t depth : {std::size_t{PATH_MAX - 6}, std::size_t{2 * PATH_MAX}}) {
            while (path.size() < depth) {
                const std::string level(std::min<std::size_t>(200, depth - path.size() - 1), 'd');
                if (::mkdir(level.c_str(), 0700) != 0 || ::chdir(level.c_str()) != 0)
                    ::_exit(11);
                path += "/" + level;
            }
            writeBytes("resume.csv", earlierResults);
            if (save("resume.csv") || readBytes("resume.csv") != summaryBytes)
                ::_exit(12);
            if (save("nouveau.csv") || readBytes("nouveau.csv") != summaryBytes)
                ::_exit(13);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "11: folders not made, 12: replacing, 13: creating";
}

// The system's names for open descriptors are written through the descriptor, where it stands
// and as it was opened, never renamed over.
struct DescriptorPath {
    const char* name;
    std::string (*spell)(int fd);
};

const DescriptorPath descriptorPaths[] = {
    {"DevFd", [](int fd) { return "/dev/fd/" + std::to_string(fd); }},
    {"ProcSelf", [](int fd) { return "/proc/self/fd/" + std::to_string(fd); }},
    {"ProcThreadSelf", [](int fd) { return "/proc/thread-self/fd/" + std::to_string(fd); }},
    {"ProcOwnNumber",
     [](int fd) { return "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(fd); }},
    {"Unnormalised", [](int fd) { return "/dev//./fd/" + std::to_string(fd); }},
};

class SaveToDescriptor : public ::testing::TestWithParam<DescriptorPath> {};

TEST_P(SaveToDescriptor, AppendsWhereOpenedForAppending) {
    const ScratchFolder folder;
    const std::string log = folder / "journal.csv";
    writeBytes(log, earlierResults);
    const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const ino_t inode = inodeOf(log);

    EXPECT_EQ(save(GetParam().spell(fd)), std::nullopt);
    ::close(fd);
    EXPECT_EQ(readBytes(log), earlierResults + summaryBytes);
    EXPECT_EQ(inodeOf(log), inode);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"journal.csv"});
}

TEST_P(SaveToDescriptor, PipeTakesTheSummary) {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    EXPECT_EQ(save(GetParam().spell(ends[1])), std::nullopt);
    ::close(ends[1]);
    std::string received(summaryBytes.size() + 1, '\0');
    const ssize_t size = ::read(ends[0], received.data(), received.size());
    ::close(ends[0]);
    EXPECT_EQ(received.substr(0, static_cast<std::size_t>(std::max<ssize_t>(size, 0))),
              summaryBytes);
}

TEST_P(SaveToDescriptor, ClosedOrReadOnlyDescriptorIsRefused) {
    const ScratchFolder folder;
    writeBytes(folder / "table.csv", earlierResults);
    const int readOnly = ::open((folder / "table.csv").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(readOnly, 0);
    const std::string readOnlyPath = GetParam().spell(readOnly);
    const std::string shownPath = std::filesystem::path(readOnlyPath).lexically_normal();
    EXPECT_EQ(save(readOnlyPath), cannotCreate(shownPath, EBADF));
    ::close(readOnly);
    // Now closed: the same number names nothing.
    EXPECT_EQ(save(readOnlyPath), cannotCreate(shownPath, EBADF));
    EXPECT_EQ(readBytes(folder / "table.csv"), earlierResults);
}

INSTANTIATE_TEST_SUITE_P(Spellings, SaveToDescriptor, ::testing::ValuesIn(descriptorPaths),
                         caseName<DescriptorPath>);

} // namespace
} // namespace calvane
