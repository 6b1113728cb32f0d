#include "table/save/posix/descriptor_path.h"

#include <unistd.h>

#include <charconv>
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
    const std::string ownProcess = "/proc/" + std::to_string(::getpid()) + "/fd/";
    for (const std::string_view folder :
         {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/"),
          std::string_view("/proc/thread-self/fd/"), std::string_view(ownProcess)}) {
        if (normal.starts_with(folder))
            return descriptorNumber(std::string_view(normal).substr(folder.size()));
    }
    return std::nullopt;
}

} // namespace calvane
