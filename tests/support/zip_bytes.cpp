#include "support/zip_bytes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace calvane::testing {

namespace {

std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void little(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFFu);
}

} // namespace

std::string storedZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string archive;
    std::string directory;
    for (const auto& [name, content] : entries) {
        const std::uint32_t crc = crc32(content);
        const std::size_t offset = archive.size();
        // Version 2.0, no flags, stored, no date; the sizes; the name; no extra field.
        const auto header = [&](std::string& out) {
            little(out, 20, 2);
            little(out, 0, 2);
            little(out, 0, 2);
            little(out, 0, 4);
            little(out, crc, 4);
            little(out, content.size(), 4);
            little(out, content.size(), 4);
            little(out, name.size(), 2);
            little(out, 0, 2);
        };
        little(archive, 0x04034b50, 4);
        header(archive);
        archive += name + content;
        little(directory, 0x02014b50, 4);
        little(directory, 20, 2);
        header(directory);
        little(directory, 0, 2); // comment
        little(directory, 0, 2); // disk
        little(directory, 0, 2); // internal attributes
        little(directory, 0, 4); // external attributes
        little(directory, offset, 4);
        directory += name;
    }
    const std::size_t directoryOffset = archive.size();
    archive += directory;
    little(archive, 0x06054b50, 4);
    little(archive, 0, 2);
    little(archive, 0, 2);
    little(archive, entries.size(), 2);
    little(archive, entries.size(), 2);
    little(archive, directory.size(), 4);
    little(archive, directoryOffset, 4);
    little(archive, 0, 2);
    return archive;
}

} // namespace calvane::testing
