/*
 * Builds a minimal compound file in memory: a 512-byte header, one sector of allocation table,
 * then the directory's sectors. The directory is made first, because the table needs its sector
 * count to chain it. Numbers go in through put, low byte first, at fixed offsets into strings
 * already at full size; put itself never makes a string longer.
 */
#include "support/compound_file_bytes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace calvane::testing {

namespace {

constexpr std::size_t sectorBytes = 512;
constexpr std::uint32_t freeSector = 0xFFFFFFFF;
constexpr std::uint32_t endOfChain = 0xFFFFFFFE;
constexpr std::uint32_t fatSector = 0xFFFFFFFD;

void put(std::string& bytes, std::size_t at, std::uint32_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// Each byte of the name is widened to two, so ASCII names come out as UTF-16. A name may have 31
// characters at most: the length at 0x40 follows directly and counts the terminator, 22 for "Root
// Entry".
std::string directoryEntry(const std::string& name, std::uint32_t type) {
    std::string entry(128, '\0');
    for (std::size_t i = 0; i < name.size(); ++i)
        put(entry, 2 * i, static_cast<unsigned char>(name[i]), 2);
    put(entry, 0x40, static_cast<std::uint32_t>(2 * (name.size() + 1)), 2);
    put(entry, 0x42, type, 1);
    for (const std::size_t sibling : {0x44, 0x48, 0x4C})
        put(entry, sibling, freeSector, 4);
    put(entry, 0x74, endOfChain, 4);
    return entry;
}

} // namespace

std::string compoundFileBytes(const std::vector<std::string>& streams, bool directoryLoops) {
    std::string directory = directoryEntry("Root Entry", 5);
    for (const std::string& stream : streams)
        directory += directoryEntry(stream, 2);
    // Four streams and the root take 640 bytes, padded with zeros to 1024, two sectors.
    directory.resize((directory.size() + sectorBytes - 1) / sectorBytes * sectorBytes, '\0');
    const std::size_t directorySectors = directory.size() / sectorBytes;

    std::string header(sectorBytes, '\0');
    header.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    put(header, 0x18, 0x3E, 2);
    put(header, 0x1A, 3, 2);
    put(header, 0x1C, 0xFFFE, 2);
    put(header, 0x1E, 9, 2);
    put(header, 0x20, 6, 2);
    put(header, 0x2C, 1, 4);
    put(header, 0x30, 1, 4);
    put(header, 0x38, 4096, 4);
    put(header, 0x3C, endOfChain, 4);
    put(header, 0x44, endOfChain, 4);
    for (std::size_t i = 0; i < 109; ++i)
        put(header, 0x4C + 4 * i, i == 0 ? 0 : freeSector, 4);

    std::string table(sectorBytes, '\xFF');
    put(table, 0, fatSector, 4);
    // With two directory sectors, entry 1 holds 2 and entry 2 the end mark, or 1 when looping; a
    // lone sector then points at itself. The table's 128 entries leave room for 127 directory
    // sectors.
    for (std::size_t i = 1; i <= directorySectors; ++i)
        put(table, 4 * i,
            i < directorySectors ? static_cast<std::uint32_t>(i + 1)
                                 : (directoryLoops ? 1 : endOfChain),
            4);
    return header + table + directory;
}

} // namespace calvane::testing
