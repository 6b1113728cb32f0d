#include "cli/cli.h"

#include "table/save/descriptor_output.h"
#include "user_locale/user_locale.h"

#include <unistd.h>

#include <clocale>
#include <csignal>
#include <iostream>
#include <new>
#include <string>
#include <vector>

namespace {

int run(int argc, char** argv) {
    // A reader that stops early (head, a closed pipe) is no failure of ours.
    std::signal(SIGPIPE, SIG_IGN);
    // Past a file-size limit (ulimit -f) a write then fails with EFBIG and the run reports it,
    // instead of the process dying with a partial file.
    std::signal(SIGXFSZ, SIG_IGN);
    std::ios::sync_with_stdio(false);
    // The summary goes out through the save's own writes: a non-blocking pipe is waited for,
    // and a failure keeps the system's reason.
    calvane::DescriptorOutput standardOutput(STDOUT_FILENO);
    std::streambuf* const ownBuffer = std::cout.rdbuf(&standardOutput);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = calvane::runCli(args, calvane::userTableOptions(), std::cout, std::cerr,
                                       isatty(STDERR_FILENO) == 1);
    std::cout.flush();
    std::cout.rdbuf(ownBuffer);
    return calvane::closeStandardOutput(status, std::cerr);
}

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        // So short of memory that even the streams could not be set up: the message goes out
        // without them, and without allocating.
        static constexpr char line[] = "Erreur : Mémoire insuffisante\n";
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, sizeof line - 1);
        return 1;
    }
}
