#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace calvane::testing {

// A file's bytes as they are on disk; throws when the file cannot be read.
std::string readBytes(const std::filesystem::path& path);
// A file's bytes, or nothing when there is no file to read.
std::optional<std::string> bytesIfAny(const std::filesystem::path& path);
// Replaces a file's bytes; throws when they cannot all be written.
void writeBytes(const std::filesystem::path& path, std::string_view bytes);

// Writes all of bytes to fd, through short writes and interruptions; false when the reader
// went away.
bool writeAll(int fd, std::string_view bytes);

} // namespace calvane::testing
