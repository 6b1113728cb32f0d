// calvane-cli where its output makes it wait: a file that another program holds locked, said
// once on standard error with the file's name; a standard output that a reader set non-blocking,
// waited for instead of failing after 64 KiB. Real processes, locks and pipes.
#include "child_process.h"
#include "cli_run.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "support/table_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace calvane {
namespace {

using namespace testing;
using namespace std::chrono_literals;

// A table whose summary outgrows a pipe's buffer several times.
std::string bigTable() {
    std::string big = "Id;Taxon;Lieu;Longueur\r\n";
    for (int species = 0; species < 5000; ++species)
        big += "1;Espece numero " + std::to_string(species) + ";A;1,5\r\n";
    return big;
}

TEST(CliWaits, ForALockedFileSaysSoOnce) {
    const ScratchFolder folder;
    writeBytes(folder / "table.csv", exampleTable);
    const std::string target = folder / "resume.csv";
    writeBytes(target, "Espece\r\n");
    ASSERT_EQ(::link(target.c_str(), (folder / "autre-nom.csv").c_str()), 0);
    const int holder = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    // Freed while the run waits for it.
    std::thread release([holder] {
        std::this_thread::sleep_for(800ms);
        ::flock(holder, LOCK_UN);
    });
    const auto start = std::chrono::steady_clock::now();
    const ChildResult result = runChild(cli({"-o", target, folder / "table.csv"}), folder.path());
    release.join();
    ::close(holder);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 700ms) << "the lock was not waited for";
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "Le fichier \"" + target +
                              "\" est verrouillé par un autre programme : l'enregistrement "
                              "attend qu'il soit libéré\n");
    EXPECT_EQ(readBytes(target), exampleSummary);
}

TEST(CliWaits, ForANonBlockingStandardOutput) {
    const ScratchFolder folder;
    writeBytes(folder / "big.csv", bigTable());
    const ChildResult reference =
        runChild(cli({"-o", folder / "reference.csv", folder / "big.csv"}), folder.path());
    ASSERT_EQ(reference.exitCode, 0) << reference.err;
    const std::string expected = readBytes(folder / "reference.csv");
    ASSERT_GT(expected.size(), 4u * 65536);

    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    // The reader's side sets the pipe non-blocking, for both ends: the writer finds it so.
    ASSERT_EQ(::fcntl(ends[1], F_SETFL, O_NONBLOCK), 0);
    const std::vector<std::string> argv = cli({folder / "big.csv"});
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(ends[1], STDOUT_FILENO);
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(ends[1]);
    // A slow reader: the program meets a full pipe many times.
    std::this_thread::sleep_for(300ms);
    std::string received;
    char block[4096];
    for (ssize_t got; (got = ::read(ends[0], block, sizeof block)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        ASSERT_GT(got, 0) << std::strerror(errno);
        received.append(block, static_cast<std::size_t>(got));
        std::this_thread::sleep_for(200us);
    }
    ::close(ends[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(received == expected) << received.size() << " bytes of " << expected.size();
}

} // namespace
} // namespace calvane
