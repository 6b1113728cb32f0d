#include "table/save/posix/descriptor_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstddef>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace calvane {

namespace {

std::optional<int> descriptorNumber(std::string_view text) {
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || number < 0)
        return std::nullopt;
    return number;
}

// Whether a number in /proc names this process or one of its threads, whose descriptors are
// the process's own.
bool isOwnProcessOrThread(std::string_view number) {
    if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    if (number == std::to_string(::getpid()))
        return true;
    struct stat status {};
    return ::stat(("/proc/self/task/" + std::string(number)).c_str(), &status) == 0;
}

// The descriptor that a path under /proc names: /proc/P/fd/N, /proc/P/task/T/fd/N,
// /proc/self/task/T/fd/N and /proc/thread-self/fd/N, where P is "self" or this process and T
// one of its threads.
std::optional<int> procDescriptor(std::string_view path) {
    constexpr std::string_view proc = "/proc/";
    if (!path.starts_with(proc))
        return std::nullopt;
    path.remove_prefix(proc.size());
    const auto nextPart = [&path]() {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
        return part;
    };
    const std::string_view process = nextPart();
    std::string_view part = nextPart();
    if (process == "thread-self") {
        if (part != "fd")
            return std::nullopt;
    } else {
        if (process != "self" && !isOwnProcessOrThread(process))
            return std::nullopt;
        if (part == "task") {
            if (!isOwnProcessOrThread(nextPart()))
                return std::nullopt;
            part = nextPart();
        }
        if (part != "fd")
            return std::nullopt;
    }
    return descriptorNumber(path);
}

} // namespace

std::optional<int> descriptorNamedBy(const std::string& path) {
    namespace fs = std::filesystem;
    // Written as the user gave it, "../dev/stdout" or "/dev//fd/3" name the same descriptors.
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    if (error)
        return std::nullopt;
    const std::string normal = absolute.lexically_normal().string();
    if (normal == "/dev/stdin")
        return STDIN_FILENO;
    if (normal == "/dev/stdout")
        return STDOUT_FILENO;
    if (normal == "/dev/stderr")
        return STDERR_FILENO;
    constexpr std::string_view deviceFolder = "/dev/fd/";
    if (normal.starts_with(deviceFolder))
        return descriptorNumber(std::string_view(normal).substr(deviceFolder.size()));
    return procDescriptor(normal);
}

} // namespace calvane
