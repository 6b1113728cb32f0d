/*
 * Moves whole files and buffers of bytes unchanged, through binary streams for paths and raw
 * writes for descriptors. readBytes rests on bytesIfAny and turns its empty result into an
 * exception.
 */
#include "support/file_bytes.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#ifdef _WIN32
#include <io.h>

#include <algorithm>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstddef>
#include <utility>

namespace calvane::testing {

std::string readBytes(const std::filesystem::path& path) {
    std::optional<std::string> bytes = bytesIfAny(path);
    if (!bytes)
        throw std::runtime_error("cannot read " + path.string());
    return *std::move(bytes);
}

std::optional<std::string> bytesIfAny(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Only a failed open gives nothing; an empty file gives an empty string.
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings out a failure that the stream's destructor would swallow.
    if (!out.flush())
        throw std::runtime_error("cannot write " + path.string());
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
#ifdef _WIN32
        // The C runtime takes an unsigned int count.
        const int written = ::_write(
            fd, bytes.data(), static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1u << 30)));
#else
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
#endif
        // A signal came before any byte was written, so the same bytes are tried again.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        // A write of 3 bytes out of 10 leaves the last 7 for the next turn.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace calvane::testing
