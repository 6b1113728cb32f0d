#pragma once

#include "table/workbook/raw_inflate.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct zip;
struct zip_file;

namespace calvane {

// One entry of a ZIP archive, inflated as it is read. Its failures throw TableError naming the
// archive's file. A deflated entry comes from libzip as its deflate stream, inflated here (see
// RawInflate) and checked as libzip checks it, its size and CRC-32; any other, from libzip.
class ZipEntry {
  public:
    // Appends up to size bytes of the entry to room: the count, 0 at its end.
    std::size_t read(char* room, std::size_t size);

  private:
    friend class ZipArchive;
    struct Closer {
        void operator()(zip_file* file) const;
    };
    // The deflate stream of a deflated entry and its inflating.
    struct Deflated {
        explicit Deflated(std::uint32_t entryCrc) : crc(entryCrc) {}
        RawInflate inflate;
        std::uint32_t crc; // as the archive gives it
        std::string input;
        std::size_t inputUsed = 0;
        bool inputEnded = false;
        bool ended = false;
    };
    ZipEntry(zip_file* file, std::string name, std::uint64_t size, const std::string& path,
             std::unique_ptr<Deflated> deflated);

    std::size_t readArchive(char* room, std::size_t size);
    std::size_t inflate(char* room, std::size_t size);
    [[noreturn]] void failReading(const std::string& why) const;

    std::unique_ptr<zip_file, Closer> m_file;
    std::string m_name;
    std::uint64_t m_left; // of the size the archive gives it
    const std::string& m_path;
    std::unique_ptr<Deflated> m_deflated;
};

// A ZIP archive read through libzip: a workbook's container. Its failures throw TableError
// naming path, the file shown to the user, which must outlive the archive and its entries.
class ZipArchive {
  public:
    // The archive in the regular file that fd reads, left open for its owner.
    static ZipArchive inFile(int fd, const std::string& path);
    // The archive whose bytes are given, as a pipe gives them.
    static ZipArchive inBytes(std::string bytes, const std::string& path);

    bool has(const std::string& entry) const;
    // The entry, to be read as a stream: missing, encrypted or inflating beyond any workbook's
    // (see the ratio below), it throws.
    ZipEntry open(const std::string& entry) const;
    // The whole of a small entry, for a workbook's lists and settings.
    std::string read(const std::string& entry) const;

    // An entry that inflates to more than this many times its compressed size, beyond a few
    // megabytes, is a ZIP bomb: workbooks' XML, repetitive as it is, stays well below.
    static constexpr std::uint64_t mostInflation = 500;
    static constexpr std::uint64_t inflationFreeBytes = std::uint64_t{16} << 20;

  private:
    struct Closer {
        void operator()(zip* archive) const;
    };
    ZipArchive(zip* archive, std::shared_ptr<std::string> bytes, const std::string& path);

    std::shared_ptr<std::string> m_bytes; // of inBytes, which the archive reads
    std::unique_ptr<zip, Closer> m_archive;
    const std::string* m_path;
};

} // namespace calvane
