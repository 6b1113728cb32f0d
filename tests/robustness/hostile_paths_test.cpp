// Paths that are not plain readable files, and outputs that cannot or must not be written:
// calvane-cli ends in the summary or in one clear message, and never loses a file of the user.
#include "child_process.h"
#include "cli_run.h"
#include "support/case_name.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "support/table_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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

// The summary never replaces the table it is made from, whatever name leads to that table: the
// run fails in one line naming the output, nothing is written, and the table is as it was.
struct SameFileCase {
    const char* name;
    const char* command; // run by bash in data/, which holds table.csv; "$0" "$@" is calvane-cli
    const char* shownOutput; // the output as the message names it, in data/
};

const SameFileCase sameFileCases[] = {
    {"SamePath", R"(exec "$0" "$@" -o table.csv table.csv)", "table.csv"},
    {"SameFileByAnotherPath", R"(exec "$0" "$@" -o ../data/./table.csv table.csv)", "table.csv"},
    {"SymbolicLink", R"(ln -s table.csv link.csv && exec "$0" "$@" -o link.csv table.csv)",
     "link.csv"},
    {"HardLink", R"(ln table.csv other.csv && exec "$0" "$@" -o other.csv table.csv)", "other.csv"},
    {"StandardInput", R"(exec "$0" "$@" -o table.csv - < table.csv)", "table.csv"},
};

class SameFileTest : public ::testing::TestWithParam<SameFileCase> {};

TEST_P(SameFileTest, SummaryOverItsOwnTableIsRefused) {
    const ScratchFolder folder;
    const std::string data = folder / "data";
    std::filesystem::create_directory(data);
    writeBytes(data + "/table.csv", exampleTable);

    std::vector<std::string> argv = cli({});
    argv.insert(argv.begin(),
                {"/bin/bash", "-c", "cd '" + data + "' || exit 99; " + GetParam().command});
    const ChildResult result = runChild(argv, folder.path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err,
              errorLine("Impossible de créer le fichier \"" + data + "/" + GetParam().shownOutput +
                        "\". C'est le tableau lu : le résumé le remplacerait ; "
                        "choisissez un autre fichier"));
    EXPECT_EQ(readBytes(data + "/table.csv"), exampleTable);
    for (const std::string& name : ScratchFolder::namesIn(data))
        EXPECT_EQ(name.find(".calvane-"), std::string::npos) << name << " was left behind";
}

INSTANTIATE_TEST_SUITE_P(Names, SameFileTest, ::testing::ValuesIn(sameFileCases),
                         caseName<SameFileCase>);

// A run that fails while reading leaves the table as it was, and the same output then takes the
// summary of another table.
TEST(HostilePaths, FailedRunLeavesTheOutputAsItWas) {
    const ScratchFolder folder;
    const std::string table = folder / "table.csv";
    const std::string out = folder / "resume.csv";
    writeBytes(table, exampleTable);
    writeBytes(out, "Espece\r\n");
    const ChildResult failed = runChild(cli({"-s", "9", "-o", out, table}), folder.path());
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.err, errorLine("Index de liste hors limites (8)\nligne 2 : la colonne 9 de "
                                    "l'espèce est demandée, la ligne a 5 colonnes"));
    EXPECT_EQ(readBytes(out), "Espece\r\n");

    const ChildResult saved = runChild(cli({"-o", out, table}), folder.path());
    reportPeakMemory(saved);
    EXPECT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_EQ(readBytes(out), exampleSummary);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"resume.csv", "table.csv"}));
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

// A file of another user that this user may write, in a folder where anyone may create files
// but only the owner may rename over them (the sticky bit, as /tmp has): it is written in place.
TEST(HostilePaths, OtherUsersFileInStickyFolder) {
    const ScratchFolder folder;
    const std::string sticky = folder / "sticky";
    std::filesystem::create_directory(sticky);
    ::chmod(sticky.c_str(), 01777);
    const std::string table = folder / "table.csv";
    const std::string earlier = sticky + "/resume.csv";
    writeBytes(table, exampleTable);
    writeBytes(earlier, "Espece\r\n");
    ::chmod(earlier.c_str(), 0666);

    const auto argv = withoutPrivileges(cli({"-o", earlier, table}));
    if (argv.empty() || ::geteuid() != 0)
        GTEST_SKIP() << "needs root, to run the save as another user than the file's owner";
    const ChildResult result = runChild(argv, folder.path());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(readBytes(earlier), exampleSummary);
    struct stat status {};
    ASSERT_EQ(::stat(earlier.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 0u) << "the file was replaced by another";
    EXPECT_EQ(ScratchFolder::namesIn(sticky), std::vector<std::string>{"resume.csv"});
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

// Every failed write names the file, or the standard output, and the system's reason. $FOLDER
// stands for the folder the script runs in.
std::string writeFailure(const std::string& where, int error) {
    return errorLine("Erreur d'écriture dans le flux " + where + ". " + std::strerror(error));
}
const std::string fullStandardOutput = writeFailure("de la sortie standard", ENOSPC);
const std::string tooLargeLog = writeFailure("du fichier \"$FOLDER/log.csv\"", EFBIG);
std::string tableItself(const std::string& shownPath) {
    return errorLine("Impossible de créer le fichier \"" + shownPath +
                     "\". C'est le tableau lu : le résumé le remplacerait ; choisissez un autre "
                     "fichier");
}
// The table, copied to t.csv, is given as its own output through a descriptor; it must be found
// as it was (98 otherwise).
#define ON_THE_TABLE(command)                                                                      \
    "cp table.csv t.csv; " command "; s=$?; cmp -s t.csv table.csv || exit 98; exit $s"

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
    {"LinkToStandardOutputAppendingToLog",
     R"(printf 'old\n' > log.csv; ln -s /dev/stdout out.csv; "$0" "$@" -o out.csv table.csv >> log.csv)",
     0, "", Redirection::OldLineThenSummary},
    {"LinkToStandardOutputIntoPipe",
     R"(set -o pipefail; ln -s /dev/stdout out.csv; "$0" "$@" -o out.csv table.csv | cat > log.csv)",
     0, "", Redirection::Summary},
    {"LinkToLinkToDescriptorThree",
     R"(printf 'old\n' > log.csv; ln -s /proc/self/fd/3 fd3; ln -s fd3 out.csv;
        "$0" "$@" -o out.csv table.csv 3>> log.csv)",
     0, "", Redirection::OldLineThenSummary},
    {"ReaderStopsEarly", R"("$0" "$@" big.csv | head -c 1 > /dev/null; exit ${PIPESTATUS[0]})", 0,
     "", Redirection::Unchecked},
    {"StandardOutputOnFullDevice", R"("$0" "$@" table.csv > /dev/full)", 1, fullStandardOutput,
     Redirection::Unchecked},
    {"StandardOutputClosed", R"("$0" "$@" table.csv >&-)", 1,
     writeFailure("de la sortie standard", EBADF), Redirection::Unchecked},
    {"HelpOnFullDevice", R"("$0" --help > /dev/full)", 1, fullStandardOutput,
     Redirection::Unchecked},
    {"VersionOnFullDevice", R"("$0" --version > /dev/full)", 1, fullStandardOutput,
     Redirection::Unchecked},
    {"OutputFileOnFullDevice", R"("$0" "$@" -o /dev/full table.csv)", 1,
     writeFailure("du fichier \"/dev/full\"", ENOSPC), Redirection::Unchecked},
    {"FileSizeLimitOnOutputFile",
     R"(ulimit -f 1; "$0" "$@" -o log.csv big.csv; s=$?; test ! -e log.csv && exit $s)", 1,
     tooLargeLog, Redirection::Unchecked},
    {"FileSizeLimitOnStandardOutput", R"(ulimit -f 1; "$0" "$@" big.csv > log.csv)", 1, tooLargeLog,
     Redirection::Unchecked},
    // A descriptor of the process named through one of its threads: the main thread's number is
    // the process's, and the shell's once it has become calvane-cli.
    {"OwnThreadsDescriptorAppendingToLog",
     R"(printf 'old\n' > log.csv; exec >> log.csv; exec "$0" "$@" -o /proc/$$/task/$$/fd/1 table.csv)",
     0, "", Redirection::OldLineThenSummary},
    {"SelfThreadsDescriptorAppendingToLog",
     R"(printf 'old\n' > log.csv; exec >> log.csv; exec "$0" "$@" -o /proc/self/task/$$/fd/1 table.csv)",
     0, "", Redirection::OldLineThenSummary},
    // The table itself as output, through a descriptor however it was named or inherited: refused
    // as its path is, and left as it was.
    {"DescriptorOpenOnTheTable", ON_THE_TABLE(R"(exec 7<>t.csv; "$0" "$@" -o /dev/fd/7 t.csv)"), 1,
     tableItself("/dev/fd/7"), Redirection::Unchecked},
    {"ProcessDescriptorOpenOnTheTable",
     ON_THE_TABLE(R"(exec 7>>t.csv; "$0" "$@" -o /proc/self/fd/7 t.csv)"), 1,
     tableItself("/proc/self/fd/7"), Redirection::Unchecked},
    {"StandardOutputReadWriteOnTheTable", ON_THE_TABLE(R"("$0" "$@" t.csv 1<>t.csv)"), 1,
     tableItself("/dev/stdout"), Redirection::Unchecked},
    {"StandardOutputAppendingToTheTable", ON_THE_TABLE(R"("$0" "$@" t.csv >> t.csv)"), 1,
     tableItself("/dev/stdout"), Redirection::Unchecked},
    {"DashAppendingToTheTable", ON_THE_TABLE(R"("$0" "$@" -o - t.csv >> t.csv)"), 1,
     tableItself("/dev/stdout"), Redirection::Unchecked},
    {"StandardInputTableToStandardOutput", ON_THE_TABLE(R"("$0" "$@" - <t.csv >>t.csv)"), 1,
     tableItself("/dev/stdout"), Redirection::Unchecked},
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
    std::string err = redirection.err;
    if (const std::size_t at = err.find("$FOLDER"); at != std::string::npos)
        err.replace(at, 7, folder.path());
    EXPECT_EQ(result.err, err);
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

// Paths with control characters, bytes that are not UTF-8 or a backslash are shown escaped, so
// that every message stays one line, in the terminal as in the window.
struct ShownPathCase {
    std::string name;
    std::string fileName;
    std::string shownName;
};

class ShownPathTest : public ::testing::TestWithParam<ShownPathCase> {};

TEST_P(ShownPathTest, MessagesStayOnOneLine) {
    const ScratchFolder folder;
    writeBytes(folder / "table.csv", exampleTable);
    const std::string missing = folder / "missing/" + GetParam().fileName;
    const std::string shown = folder / "missing/" + GetParam().shownName;

    const ChildResult input = runChild(cli({missing}), folder.path());
    EXPECT_EQ(input.exitCode, 1);
    EXPECT_EQ(input.err, cannotOpen(shown, ENOENT));

    const ChildResult output = runChild(cli({"-o", missing, folder / "table.csv"}), folder.path());
    EXPECT_EQ(output.exitCode, 1);
    EXPECT_EQ(output.err, errorLine("Impossible de créer le fichier \"" + shown + "\". " +
                                    std::strerror(ENOENT)));
}

INSTANTIATE_TEST_SUITE_P(
    Names, ShownPathTest,
    ::testing::Values(ShownPathCase{"LineFeed", "a\nb.csv", "a\\nb.csv"},
                      ShownPathCase{"CarriageReturn", "a\rb.csv", "a\\rb.csv"},
                      ShownPathCase{"Tab", "a\tb.csv", "a\\tb.csv"},
                      ShownPathCase{"TerminalEscape", "\x1B[2Ja.csv", "\\x1B[2Ja.csv"},
                      ShownPathCase{"Delete", "a\x7F.csv", "a\\x7F.csv"},
                      ShownPathCase{"C1NextLine", "a\xC2\x85.csv", "a\\u0085.csv"},
                      ShownPathCase{"LineSeparator", "a\u2028.csv", "a\\u2028.csv"},
                      ShownPathCase{"Latin1Bytes", "\xE9t\xE9.csv", "\\xE9t\\xE9.csv"},
                      ShownPathCase{"Backslash", "a\\nb.csv", "a\\\\nb.csv"}),
    caseName<ShownPathCase>);

// The working folder removed under the run (a relative name given in a folder that another
// program then deleted): a name that still leads somewhere is used, any other fails in one line.
struct GoneFolderCase {
    std::string name;
    std::vector<std::string> args; // "TABLE" stands for the table's absolute path
    int exitCode;
    std::string errorStart; // what standard error starts with, and ends with
    std::string errorEnd;
    bool printsSummary = false;
};

class GoneFolderTest : public ::testing::TestWithParam<GoneFolderCase> {};

TEST_P(GoneFolderTest, EndsInTheSummaryOrInOneLine) {
    const ScratchFolder folder;
    const std::string table = folder / "table.csv";
    writeBytes(table, exampleTable);
    std::vector<std::string> args = GetParam().args;
    std::replace(args.begin(), args.end(), std::string("TABLE"), table);
    const std::string gone = folder / "gone";
    std::filesystem::create_directory(gone);
    // The shell enters the folder and removes it, then becomes calvane-cli there.
    const auto argv = afterShell("cd '" + gone + "' && rmdir '" + gone + "'", cli(args));
    const ChildResult result = runChild(argv, folder.path());
    reportPeakMemory(result);
    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err;
    EXPECT_TRUE(result.err.starts_with(GetParam().errorStart)) << result.err;
    EXPECT_TRUE(result.err.ends_with(GetParam().errorEnd)) << result.err;
    EXPECT_LE(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(result.out, GetParam().printsSummary ? exampleSummary : "");
    EXPECT_EQ(ScratchFolder::namesIn(folder.path()), std::vector<std::string>{"table.csv"});
}

const std::string noSuchFile = std::strerror(ENOENT) + std::string("\n");

INSTANTIATE_TEST_SUITE_P(
    RemovedWorkingFolder, GoneFolderTest,
    ::testing::Values(GoneFolderCase{"RelativeInput",
                                     {"table.csv"},
                                     1,
                                     "Erreur : Impossible d'ouvrir le fichier \"table.csv\". ",
                                     noSuchFile},
                      GoneFolderCase{
                          "InputThroughTheParentFolder", {"../table.csv"}, 0, "", "", true},
                      GoneFolderCase{"RelativeOutput",
                                     {"-o", "out.csv", "TABLE"},
                                     1,
                                     "Erreur : Impossible de créer le fichier \"out.csv\". ",
                                     noSuchFile}),
    caseName<GoneFolderCase>);

} // namespace
} // namespace calvane
