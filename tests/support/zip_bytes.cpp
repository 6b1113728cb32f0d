/*
 * Builds ZIP archives in memory from pairs of name and content, with the contents either stored or
 * deflated. One pass over the entries writes each local header and its data to the archive, while
 * the matching directory records collect in a second string. That string and the end record then
 * close the archive. Each entry is packed before its header is written, so the header can hold the
 * final sizes and checksum.
 */
#include "support/zip_bytes.h"

#include <zconf.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace calvane::testing {

namespace {

// Bitwise CRC-32 with the reflected polynomial, starting from all ones and inverted at the end.
// For no bytes the two cancel out and the result is 0.
std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Writes the lowest byte first and drops what lies above the given count of bytes: little(out, 20,
// 2) appends 14 00 in hexadecimal.
void little(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFFu);
}

// Raw deflate, without zlib's header, as ZIP archives hold it.
std::string deflated(const std::string& bytes) {
    z_stream stream{};
    // The minus sign is what makes zlib leave out its header and trailer; 15 sets a window of 32
    // KB.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case, so that the single deflate call with Z_FINISH can end the stream.
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string zip(const std::vector<std::pair<std::string, std::string>>& entries, bool deflate) {
    std::string archive;
    std::string directory;
    for (const auto& entry : entries) {
        const std::string& name = entry.first;
        const std::string& content = entry.second;
        const std::uint32_t crc = crc32(content);
        const std::string packed = deflate ? deflated(content) : content;
        // Taken before the local header is appended, because the directory record must point to
        // that header's first byte.
        const std::size_t offset = archive.size();
        // Version 2.0, no flags, stored or deflated, no date; the sizes; the name; no extra
        // field.
        const auto header = [&](std::string& out) {
            little(out, 20, 2);
            little(out, 0, 2);
            little(out, deflate ? 8 : 0, 2);
            little(out, 0, 4);
            little(out, crc, 4);
            little(out, packed.size(), 4);
            little(out, content.size(), 4);
            little(out, name.size(), 2);
            little(out, 0, 2);
        };
        little(archive, 0x04034b50, 4);
        header(archive);
        archive += name + packed;
        little(directory, 0x02014b50, 4);
        little(directory, 20, 2);
        // The same 26 bytes as in the local header, so the two cannot disagree.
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

} // namespace

std::string storedZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    return zip(entries, false);
}

std::string deflatedZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    return zip(entries, true);
}

} // namespace calvane::testing
