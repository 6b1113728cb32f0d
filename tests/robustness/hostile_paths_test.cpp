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

// Input and output in a folder the user may read but not write: the input is summarised and no
// new file can be made there, but a file the user may write is written in place, as the shell's
// ">" would. The input never changes.
TEST(HostilePaths, ReadOnlyFolder) {
    const ScratchFolder folder;
    const std::string readOnly = folder / "read-only";
    std::filesystem::create_directory(readOnly);
    const std::string table = readOnly + "/table.csv";
    const std::string earlier = readOnly + "/resume.csv";
    const std::string fresh = readOnly + "/nouveau.csv";
    writeBytes(table, exampleTable);
    writeBytes(earlier, "Espece\r\n");
    ::chmod(earlier.c_str(), 0666); // the file itself allows it
    ::chmod(readOnly.c_str(), 0555);

    const auto refused = withoutPrivileges(cli({"-o", fresh, table}));
    if (refused.empty())
        GTEST_SKIP() << "running as root without setpriv: cannot give up the right to write";
    const ChildResult result = runChild(refused, folder.path());
    reportPeakMemory(result);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, errorLine("Impossible de créer le fichier \"" + fresh + "\". " +
                                    std::strerror(EACCES)));
    EXPECT_EQ(readBytes(earlier), "Espece\r\n");

    const ChildResult inPlace =
        runChild(withoutPrivileges(cli({"-o", earlier, table})), folder.path());
    EXPECT_EQ(inPlace.exitCode, 0) << inPlace.err;
    EXPECT_EQ(readBytes(earlier), exampleSummary);

    EXPECT_EQ(ScratchFolder::namesIn(readOnly),
              (std::vector<std::string>{"resume.csv", "table.csv"}));
    EXPECT_EQ(readBytes(table), exampleTable);
}

// Output named through the shell's redirections and the system's descriptor names: the summary
// goes where the user pointed the descriptor, as opened there (appending to a log, into a pipe),
// and output that does not reach its file fails the run with one line.
struct Redirection {
    const char* name;
    // Run by bash in a folder that holds table.csv (the example table) and big.csv (a table whose
    // summary outgrows a pipe's buffer and a file-size limit of one block, though its error
    // message does not); "$0" "$@" is calvane-cli with the example's options.
    const char* script;
    int exitCode;
    std::string err;
    enum { Unchecked, Summary, OldLineThenSummary } log; // what log.csv then holds
};

const std::string writeFailure = errorLine("Erreur d'écriture dans le flux");

const Redirection redirections[] = {
    {"StandardOutputAppendingToLog",
     R"(printf 'old\n' > log.csv; "$0" "$@" -o /dev/stdout table.csv >> log.csv)", 0, "",
     Redirection::OldLineThenSummary},
    {"DescriptorThreeAppendingToLog",
     R"(printf 'old\n' > log.csv; "$0" "$@" -o /dev/fd/3 table.csv 3>> log.csv)", 0, "",
     Redirection::OldLineThenSummary},
    {"OwnDescriptorByProcessNumber",
     R"(printf 'old\n' > log.csv; "$0" "$@" -o /proc/self/fd/1 table.csv >> log.csv)", 0, "",
     Redirection::OldLineThenSummary},
    {"StandardOutputIntoPipe",
     R"(set -o pipefail; "$0" "$@" -o /dev/stdout table.csv | cat > log.csv)", 0, "",
     Redirection::Summary},
    {"DashIsStandardOutput", R"("$0" "$@" -o - table.csv > log.csv)", 0, "", Redirection::Summary},
    {"ReaderStopsEarly", R"("$0" "$@" big.csv | head -c 1 > /dev/null; exit ${PIPESTATUS[0]})", 0,
     "", Redirection::Unchecked},
    {"StandardOutputOnFullDevice", R"("$0" "$@" table.csv > /dev/full)", 1, writeFailure,
     Redirection::Unchecked},
    {"StandardOutputClosed", R"("$0" "$@" table.csv >&-)", 1, writeFailure, Redirection::Unchecked},
    {"HelpOnFullDevice", R"("$0" --help > /dev/full)", 1, writeFailure, Redirection::Unchecked},
    {"VersionOnFullDevice", R"("$0" --version > /dev/full)", 1, writeFailure,
     Redirection::Unchecked},
    {"FileSizeLimitOnOutputFile",
     R"(ulimit -f 1; "$0" "$@" -o log.csv big.csv; s=$?; test ! -e log.csv && exit $s)", 1,
     writeFailure, Redirection::Unchecked},
    {"FileSizeLimitOnStandardOutput", R"(ulimit -f 1; "$0" "$@" big.csv > log.csv)", 1,
     writeFailure, Redirection::Unchecked},
};

class OutputRedirection : public ::testing::TestWithParam<Redirection> {};

TEST_P(OutputRedirection, SummaryGoesWhereTheDescriptorPoints) {
    const Redirection& redirection = GetParam();
    const ScratchFolder folder;
    writeBytes(folder / "table.csv", exampleTable);
    std::string big = "Id;Taxon;Lieu;Longueur\r\n";
    for (int species = 0; species < 3000; ++species)
        big += "1;Espece numero " + std::to_string(species) + ";A;1,5\r\n";
    writeBytes(folder / "big.csv", big);

    std::vector<std::string> argv = cli({});
    argv.insert(argv.begin(), {"/bin/bash", "-c",
                               "cd '" + folder.path() + "' || exit 99; " + redirection.script});
    const ChildResult result = runChild(argv, folder.path());
    EXPECT_EQ(result.exitCode, redirection.exitCode);
    EXPECT_EQ(result.err, redirection.err);
    if (redirection.log == Redirection::Summary) {
        EXPECT_EQ(readBytes(folder / "log.csv"), exampleSummary);
    } else if (redirection.log == Redirection::OldLineThenSummary) {
        EXPECT_EQ(readBytes(folder / "log.csv"), "old\n" + exampleSummary);
    }
    for (const std::string& name : folder.names())
        EXPECT_FALSE(name.find(".calvane-") != std::string::npos) << name << " was left behind";
}

INSTANTIATE_TEST_SUITE_P(Shell, OutputRedirection, ::testing::ValuesIn(redirections),
                         caseName<Redirection>);

} // namespace
} // namespace calvane
