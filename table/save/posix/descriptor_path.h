#pragma once

#include <optional>
#include <string>

namespace calvane {

// The descriptor of this process that a path names through the system's aliases: /dev/stdin,
// /dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N, /proc/thread-self/fd/N, /proc/PID/fd/N
// and /proc/PID/task/TID/fd/N (or /proc/self/task/TID/fd/N), with this process's PID and the
// TID of one of its threads. Whether it is open is not checked.
//
// Such a path must be written through the descriptor itself: opened anew it would lose the way
// the descriptor was opened (for appending, say), and a file renamed over what it points at
// would replace the user's file with ours.
std::optional<int> descriptorNamedBy(const std::string& path);

} // namespace calvane
