#include "cli.h"

#include "table/user_locale.h"

#include <unistd.h>

#include <clocale>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    // A reader that stops early (head, a closed pipe) is no failure of ours.
    std::signal(SIGPIPE, SIG_IGN);
    // Past a file-size limit (ulimit -f) a write then fails with EFBIG and the run reports it,
    // instead of the process dying with a partial file.
    std::signal(SIGXFSZ, SIG_IGN);
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = calvane::runCli(args, calvane::userTableOptions(), std::cout, std::cerr,
                                       isatty(STDERR_FILENO) == 1);
    return calvane::closeStandardOutput(status, std::cerr);
}
