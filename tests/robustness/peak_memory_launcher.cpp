// Runs a program and writes the most memory it held at once, in KiB, to a file:
//
//   calvane-peak-memory REPORT PROGRAM [ARGUMENTS...]
//
// A test cannot measure this itself: a program it starts inherits the test's own, much larger,
// high-water mark through the exec. Started from this small process, it does not. The exit
// status is the program's, or 128 plus the signal that ended it.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s REPORT PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 125;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::execv(argv[2], argv + 2);
        std::perror(argv[2]);
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    while (::wait4(child, &status, 0, &usage) < 0)
        if (errno != EINTR)
            return 125;
    if (std::FILE* report = std::fopen(argv[1], "w")) {
        std::fprintf(report, "%ld\n", usage.ru_maxrss);
        std::fclose(report);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
