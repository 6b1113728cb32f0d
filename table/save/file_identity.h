#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace calvane {

// What tells one file from every other, whatever names lead to it (links, hard links, "./"):
// the device or volume it is on and its number there.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The file a run reads: the one at path, or what standard input reads for "-". Nothing when it
// cannot be told (no such file, say).
std::optional<FileIdentity> identityOfInput(const std::string& path);

} // namespace calvane
