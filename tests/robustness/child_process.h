#pragma once

#include <functional>
#include <string>
#include <vector>

namespace calvane::testing {

// How one run of a program ended.
struct ChildResult {
    int exitCode = -1; // -1 when it did not exit by itself
    std::string out;
    std::string err;
    long peakKiB = 0; // the most memory it held at once (maximum resident set)
};

struct ChildInput {
    // The file given as standard input; empty for none (/dev/null).
    std::string file;
    // Or, when set, a feeder that writes standard input through a pipe while the program runs;
    // the pipe is closed after it returns.
    std::function<void(int fd)> feed;
};

// Runs argv[0] (a path) with its arguments, standard output and error each kept in a file of
// folder, so that a program that writes a lot never waits for the test. Its peak memory is
// measured by calvane-peak-memory, which starts it.
ChildResult runChild(const std::vector<std::string>& argv, const std::string& folder,
                     const ChildInput& input = {});

// The same run as an unprivileged user (nobody) when the test runs as root, so that file
// permissions apply; as it is otherwise. Empty when root cannot give up its rights here.
std::vector<std::string> withoutPrivileges(std::vector<std::string> argv);

} // namespace calvane::testing
