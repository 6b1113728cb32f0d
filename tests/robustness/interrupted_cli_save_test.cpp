// calvane-cli stopped by a real signal at moments spread over a run that writes a large summary
// over a file with a second name (so in place), again and again: the file holds the old content
// or the new summary whole, nothing is left beside it, and the program ends by the signal. After
// SIGKILL the file may be half written, but then a whole copy of the old content is beside it.
#include "child_process.h"
#include "cli_run.h"
#include "support/case_name.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace calvane {
namespace {

using namespace testing;

struct Interruption {
    const char* name;
    int signal;
};

class InterruptedCliSave : public ::testing::TestWithParam<Interruption> {
  protected:
    void SetUp() override {
        // Some 60,000 species: a summary of about 4 MB, written over 2 MB of earlier content.
        std::string table = "Id;Taxon;Lieu;Longueur\r\n";
        for (int species = 0; species < 60'000; ++species)
            table += "1;Espece " + std::to_string(species) + ";A;1,5\r\n";
        writeBytes(m_table, table);
        for (int line = 0; m_earlier.size() < 2'000'000; ++line)
            m_earlier += "\"Abies " + std::to_string(line) + " (Minimum)\";3\r\n";

        // The summary, and how long a whole run takes, from one run that nothing interrupts.
        const auto start = std::chrono::steady_clock::now();
        const ChildResult whole =
            runChild(cli({"-o", m_folder / "attendu.csv", m_table}), m_folder.path());
        m_wholeRun = std::chrono::steady_clock::now() - start;
        ASSERT_EQ(whole.exitCode, 0) << whole.err;
        m_summary = readBytes(m_folder / "attendu.csv");
        std::filesystem::remove(m_folder / "attendu.csv");
        writeBytes(m_target, m_earlier);
        ASSERT_EQ(::link(m_target.c_str(), (m_folder / "autre-nom.csv").c_str()), 0);
    }

    // Runs calvane-cli and sends it the signal after the delay; its wait status.
    int runInterruptedAfter(std::chrono::microseconds delay, int signal) const {
        const std::vector<std::string> args = cli({"-q", "-o", m_target, m_table});
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            // SIGQUIT would leave a core file wherever the tests run.
            const struct rlimit noCoreFile {};
            ::setrlimit(RLIMIT_CORE, &noCoreFile);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        std::this_thread::sleep_for(delay);
        ::kill(child, signal);
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    }

    ScratchFolder m_folder;
    std::string m_table = m_folder / "table.csv";
    std::string m_target = m_folder / "resume.csv";
    std::string m_earlier;
    std::string m_summary;
    std::chrono::steady_clock::duration m_wholeRun{};
};

TEST_P(InterruptedCliSave, LeavesTheOldOrTheNewFile) {
    const int signal = GetParam().signal;
    constexpr int rounds = 8;
    for (int round = 0; round < rounds; ++round) {
        // From the start of the run to a little past its usual end, the save within it.
        const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(m_wholeRun) *
                           (round + 1) / (rounds - 2);
        SCOPED_TRACE("signal after " + std::to_string(delay.count()) + " µs");
        writeBytes(m_target, m_earlier);
        const int status = runInterruptedAfter(delay, signal);
        const std::string content = readBytes(m_target);
        const bool whole = content == m_earlier || content == m_summary;
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_TRUE(content == m_summary) << "the run ended without its summary";
        } else {
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), signal);
        }
        std::optional<std::string> oldContentCopy;
        for (const std::string& name : m_folder.names()) {
            if (name.starts_with(".resume.csv.calvane-ancien-"))
                oldContentCopy = readBytes(m_folder / name);
            if (name.starts_with("."))
                std::filesystem::remove(m_folder / name);
            else
                EXPECT_TRUE(name == "autre-nom.csv" || name == "resume.csv" || name == "table.csv")
                    << name;
        }
        if (signal != SIGKILL) {
            EXPECT_TRUE(whole) << content.size() << " bytes: a mix of old and new";
            EXPECT_FALSE(oldContentCopy.has_value()) << "a copy of the old content was left";
        } else if (!whole) {
            EXPECT_TRUE(oldContentCopy == m_earlier) << "half written, and the old content lost";
        }
    }
}

const Interruption interruptions[] = {
    {"CtrlC", SIGINT},          {"CtrlBackslash", SIGQUIT}, {"Terminated", SIGTERM},
    {"TerminalClosed", SIGHUP}, {"Killed", SIGKILL},
};

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedCliSave, ::testing::ValuesIn(interruptions),
                         caseName<Interruption>);

} // namespace
} // namespace calvane
