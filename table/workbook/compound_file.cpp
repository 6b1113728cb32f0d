#include "table/workbook/compound_file.h"

#include "table/core/table_error.h"
#include "table/text/input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace calvane {

namespace {

constexpr std::size_t headerBytes = 512;
constexpr std::size_t directoryEntryBytes = 128;
// The allocation table's marks: a chain ends at endOfChain, every number from lastSector on is
// no sector.
constexpr std::uint32_t endOfChain = 0xFFFFFFFE;
constexpr std::uint32_t lastSector = 0xFFFFFFFA;
constexpr std::size_t headerFatSectors = 109;
// Far beyond the few directory sectors an Office file has, and a bound on a chain that loops.
constexpr std::size_t mostChainSectors = 1024;
// What is kept of a pipe, which cannot be read at an offset.
constexpr std::size_t mostPipeBytes = std::size_t{64} << 20;

std::uint32_t littleEndian(std::string_view bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = size; i-- > 0;)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The file's bytes by offset: a regular file read where it is (from its start, as a ZIP
// workbook is), a pipe kept as it is read.
class CompoundBytes {
  public:
    CompoundBytes(int fd, std::string_view firstBytes, const std::string& path)
        : m_fd(fd), m_path(path), m_rest(regularFileRest(fd)), m_kept(firstBytes) {}

    // The bytes from offset on, or nothing when the file is shorter.
    std::optional<std::string> at(std::uint64_t offset, std::size_t count) {
        std::string bytes(count, '\0');
        if (m_rest) {
            if (offset + count > m_rest->position + m_rest->bytes)
                return std::nullopt;
            std::size_t done = 0;
            while (done < count) {
                const std::size_t read =
                    readFileAt(m_fd, bytes.data() + done, count - done, offset + done, m_path);
                if (read == 0)
                    return std::nullopt;
                done += read;
            }
            return bytes;
        }
        if (offset + count > mostPipeBytes)
            return std::nullopt;
        while (m_kept.size() < offset + count) {
            const std::size_t old = m_kept.size();
            m_kept.resize(offset + count);
            const std::ptrdiff_t read =
                readDescriptor(m_fd, m_kept.data() + old, offset + count - old);
            if (read < 0)
                throw TableError(cannotReadFileMessage(m_path, errno));
            m_kept.resize(old + static_cast<std::size_t>(read));
            if (read == 0)
                return std::nullopt;
        }
        return m_kept.substr(offset, count);
    }

  private:
    int m_fd;
    const std::string& m_path;
    std::optional<FileRest> m_rest;
    std::string m_kept;
};

// A directory entry's name, its UTF-16 code units narrowed: the names looked for are ASCII.
std::string entryName(std::string_view entry) {
    const std::size_t length = std::min<std::size_t>(littleEndian(entry, 64, 2), 64);
    std::string name;
    for (std::size_t i = 0; i + 2 <= length; i += 2)
        if (const std::uint32_t unit = littleEndian(entry, i, 2); unit != 0)
            name += unit < 0x80 ? static_cast<char>(unit) : '?';
    return name;
}

} // namespace

bool isEncryptedOfficeFile(int fd, std::string_view firstBytes, const std::string& path) {
    CompoundBytes file(fd, firstBytes, path);
    const std::optional<std::string> header = file.at(0, headerBytes);
    if (!header || littleEndian(*header, 0x1C, 2) != 0xFFFE)
        return false;
    const std::uint32_t sectorShift = littleEndian(*header, 0x1E, 2);
    if (sectorShift != 9 && sectorShift != 12)
        return false;
    const std::size_t sectorBytes = std::size_t{1} << sectorShift;
    const auto sector = [&](std::uint32_t number) -> std::optional<std::string> {
        if (number >= lastSector)
            return std::nullopt;
        return file.at((std::uint64_t{number} + 1) << sectorShift, sectorBytes);
    };
    // The allocation table's sectors after the header's first 109 are listed in a chain of
    // sectors, each ending with the number of the next.
    const std::uint32_t fatSectors = littleEndian(*header, 0x2C, 4);
    const auto fatSector = [&](std::size_t index) -> std::optional<std::uint32_t> {
        if (index >= fatSectors)
            return std::nullopt;
        if (index < headerFatSectors)
            return littleEndian(*header, 0x4C + 4 * index, 4);
        const std::size_t perSector = sectorBytes / 4 - 1;
        index -= headerFatSectors;
        std::uint32_t listing = littleEndian(*header, 0x44, 4);
        for (std::size_t step = 0; step < index / perSector; ++step) {
            const std::optional<std::string> bytes = sector(listing);
            if (!bytes || step == mostChainSectors)
                return std::nullopt;
            listing = littleEndian(*bytes, 4 * perSector, 4);
        }
        const std::optional<std::string> bytes = sector(listing);
        if (!bytes)
            return std::nullopt;
        return littleEndian(*bytes, 4 * (index % perSector), 4);
    };
    const auto nextSector = [&](std::uint32_t number) -> std::optional<std::uint32_t> {
        const std::size_t perSector = sectorBytes / 4;
        const std::optional<std::uint32_t> table = fatSector(number / perSector);
        if (!table)
            return std::nullopt;
        const std::optional<std::string> bytes = sector(*table);
        if (!bytes)
            return std::nullopt;
        return littleEndian(*bytes, 4 * (number % perSector), 4);
    };

    bool encryptionInfo = false;
    bool encryptedPackage = false;
    std::uint32_t number = littleEndian(*header, 0x30, 4);
    for (std::size_t step = 0; number != endOfChain; ++step) {
        const std::optional<std::string> bytes = sector(number);
        if (!bytes || step == mostChainSectors)
            return false;
        for (std::size_t at = 0; at < sectorBytes; at += directoryEntryBytes) {
            const std::string_view entry = std::string_view(*bytes).substr(at, directoryEntryBytes);
            constexpr std::uint32_t stream = 2;
            if (littleEndian(entry, 0x42, 1) != stream)
                continue;
            const std::string name = entryName(entry);
            encryptionInfo = encryptionInfo || name == "EncryptionInfo";
            encryptedPackage = encryptedPackage || name == "EncryptedPackage";
        }
        const std::optional<std::uint32_t> next = nextSector(number);
        if (!next)
            return false;
        number = *next;
    }
    return encryptionInfo && encryptedPackage;
}

} // namespace calvane
