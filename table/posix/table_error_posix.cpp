#include "table/core/table_error.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace calvane {

std::string systemErrorText(int errorNumber) {
    char buffer[256];
    // GNU strerror_r: thread-safe and translated under LC_MESSAGES.
    std::string text = strerror_r(errorNumber, buffer, sizeof buffer);
    while (!text.empty() && (text.back() == '.' || static_cast<unsigned char>(text.back()) <= ' '))
        text.pop_back();
    return text;
}

std::string fullPath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return path;
    return absolute.lexically_normal().string();
}

} // namespace calvane
