/*
 * Starts a program under the peak-memory helper, gives it a file or a pipe as standard input,
 * waits for it, then reads its output, errors and peak back from files. The pipe is fed before the
 * wait, and its writing end is closed so that the program sees the end of its input.
 */
#include "child_process.h"

#include "support/file_bytes.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

namespace calvane::testing {

namespace {

// Looks in these four folders whatever PATH says; empty when none has an executable of that name.
std::string findOnPath(const std::string& name) {
    for (const char* folder : {"/usr/bin", "/bin", "/usr/sbin", "/sbin"}) {
        const std::string path = std::string(folder) + "/" + name;
        if (::access(path.c_str(), X_OK) == 0)
            return path;
    }
    return "";
}

} // namespace

ChildResult runChild(const std::vector<std::string>& argv, const std::string& folder,
                     const ChildInput& input) {
    // The names are fixed, so two runs at the same time need different folders.
    const std::string outPath = folder + "/.child-out";
    const std::string errPath = folder + "/.child-err";
    const std::string peakPath = folder + "/.child-peak";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int feedEnds[2] = {-1, -1};
    if (input.feed) {
        // Close-on-exec keeps the writing end out of the child, which would otherwise hold its own
        // input open and never reach its end. The copy that dup2 makes as standard input does not
        // inherit the flag.
        if (::pipe2(feedEnds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_adddup2(&actions, feedEnds[0], STDIN_FILENO);
    } else {
        const std::string in = input.file.empty() ? "/dev/null" : input.file;
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in.c_str(), O_RDONLY, 0);
    }
    const int create = O_WRONLY | O_CREAT | O_TRUNC;
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), create, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), create, 0644);

    std::vector<char*> args = {const_cast<char*>(CALVANE_PEAK_MEMORY),
                               const_cast<char*>(peakPath.c_str())};
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // AddressSanitizer holds freed memory back (256 MiB by default) to catch late uses; with
    // little held back the peak is the program's own.
    std::vector<std::string> environment;
    const char* asanOptions = std::getenv("ASAN_OPTIONS");
    // Placed after the options already set, so that this value wins over an earlier one.
    environment.push_back("ASAN_OPTIONS=" + std::string(asanOptions ? asanOptions : "") +
                          ":quarantine_size_mb=4");
    for (char** variable = environ; *variable; ++variable)
        if (!std::string_view(*variable).starts_with("ASAN_OPTIONS="))
            environment.emplace_back(*variable);
    // The pointers are taken once environment is complete, as its growth could move the strings.
    std::vector<char*> envp;
    for (const std::string& variable : environment)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot run " + argv[0]);

    if (input.feed) {
        ::close(feedEnds[0]);
        // A reader that stops early closes the pipe; the feeder must see an error, not die.
        std::signal(SIGPIPE, SIG_IGN);
        input.feed(feedEnds[1]);
        ::close(feedEnds[1]);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ChildResult result;
    // A status from 128 up, by shell convention a death by signal (139 for signal 11), also counts
    // as not having exited by itself.
    result.exitCode = WIFEXITED(status) && WEXITSTATUS(status) < 128 ? WEXITSTATUS(status) : -1;
    result.out = readBytes(outPath);
    result.err = readBytes(errPath);
    result.peakKiB = std::stol(readBytes(peakPath));
    for (const std::string& path : {outPath, errPath, peakPath})
        ::unlink(path.c_str());
    return result;
}

std::vector<std::string> withoutPrivileges(std::vector<std::string> argv) {
    if (::geteuid() != 0)
        return argv;
    const std::string setpriv = findOnPath("setpriv");
    if (setpriv.empty())
        return {};
    // The -- keeps setpriv from taking the command's options as its own.
    argv.insert(argv.begin(), {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
    return argv;
}

} // namespace calvane::testing
