// Paths that are not plain readable files, and outputs that cannot or must not be written:
// calvane-cli ends in the summary or in one clear message, and never loses a file of the user.
#include "cli_run.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

namespace calvane {
namespace {

using namespace testing;

TEST(HostilePaths, FolderAsInputCannotBeOpened) {
    const ScratchFolder folder;
    const ChildResult result = runChild(cli({folder.path()}), folder.path());
    reportPeakMemory(result);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, cannotOpen(folder.path(), EISDIR));
    EXPECT_EQ(result.out, "");
}

TEST(HostilePaths, FileWithoutReadPermissionCannotBeOpened) {
    const ScratchFolder folder;
    const std::string input = folder / "table.csv";
    writeBytes(input, exampleTable);
    ::chmod(input.c_str(), 0200);
    const auto argv = withoutPrivileges(cli({input}));
    if (argv.empty())
        GTEST_SKIP() << "running as root without setpriv: cannot give up the right to read";
    const ChildResult result = runChild(argv, folder.path());
    reportPeakMemory(result);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, cannotOpen(input, EACCES));
    EXPECT_EQ(readBytes(input), exampleTable);
}

TEST(HostilePaths, NamedPipeIsReadToItsEnd) {
    const ScratchFolder folder;
    const std::string fifo = folder / "table.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0) << std::strerror(errno);
    std::thread writer([&] { writeBytes(fifo, exampleTable); });
    const ChildResult result = runChild(cli({fifo}), folder.path());
    writer.join();
    reportPeakMemory(result);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, exampleSummary);
}

TEST(HostilePaths, StandardInputFromAFileAndFromAPipe) {
    const ScratchFolder folder;
    writeBytes(folder / "table.csv", exampleTable);
    const ChildResult fromFile = runChild(cli({"-"}), folder.path(), {folder / "table.csv", {}});
    EXPECT_EQ(fromFile.err, "");
    EXPECT_EQ(fromFile.out, exampleSummary);

    // A byte at a time, so that no read ever sees a whole mark or line.
    const auto byteByByte = [](int fd) {
        for (const char c : exampleTable)
            writeAll(fd, std::string_view(&c, 1));
    };
    const ChildResult fromPipe = runChild(cli({"-"}), folder.path(), {"", byteByByte});
    reportPeakMemory(fromPipe);
    EXPECT_EQ(fromPipe.err, "");
    EXPECT_EQ(fromPipe.out, exampleSummary);
}

// The input is read whole before the summary replaces it; a failed run leaves it as it was.
TEST(HostilePaths, SamePathAsInputAndOutput) {
    const ScratchFolder folder;
    std::filesystem::create_directory(folder / "data");
    const std::string table = folder / "data/table.csv";

    writeBytes(table, exampleTable);
    const ChildResult failed = runChild(cli({"-s", "9", "-o", table, table}), folder.path());
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.err, errorLine("Index de liste hors limites (8)"));
    EXPECT_EQ(readBytes(table), exampleTable);

    const ChildResult saved = runChild(cli({"-o", table, table}), folder.path());
    reportPeakMemory(saved);
    EXPECT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_EQ(readBytes(table), exampleSummary);
    EXPECT_EQ(ScratchFolder::namesIn(folder / "data"), std::vector<std::string>{"table.csv"});
}

// Input and output in a folder the user may read but not write: the input is summarised, no
// output can be made, and neither the input nor an earlier summary there changes.
TEST(HostilePaths, ReadOnlyFolder) {
    const ScratchFolder folder;
    const std::string readOnly = folder / "read-only";
    std::filesystem::create_directory(readOnly);
    const std::string table = readOnly + "/table.csv";
    const std::string earlier = readOnly + "/resume.csv";
    writeBytes(table, exampleTable);
    writeBytes(earlier, "Espece\r\n");
    ::chmod(earlier.c_str(), 0666); // the file itself would allow it
    ::chmod(readOnly.c_str(), 0555);

    for (const std::string& output : {earlier, readOnly + "/nouveau.csv"}) {
        SCOPED_TRACE(output);
        const auto argv = withoutPrivileges(cli({"-o", output, table}));
        if (argv.empty())
            GTEST_SKIP() << "running as root without setpriv: cannot give up the right to write";
        const ChildResult result = runChild(argv, folder.path());
        reportPeakMemory(result);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, errorLine("Impossible de créer le fichier \"" + output + "\". " +
                                        std::strerror(EACCES)));
        EXPECT_EQ(ScratchFolder::namesIn(readOnly),
                  (std::vector<std::string>{"resume.csv", "table.csv"}));
        EXPECT_EQ(readBytes(table), exampleTable);
        EXPECT_EQ(readBytes(earlier), "Espece\r\n");
    }
}

} // namespace
} // namespace calvane
