/*
 * Opens a workbook's ZIP archive through libzip, from a descriptor or from bytes in memory, and
 * reads its entries as streams, with failures turned into TableError. ZipArchive::open finds an
 * entry, refuses it when encrypted or inflating too much, and chooses who inflates it: a deflated
 * entry comes raw from libzip and goes through RawInflate, others come from libzip ready to use.
 * ZipEntry::read hides that choice, counts the bytes against the size announced and, for an entry
 * inflated here, compares the CRC-32 after its end. A caller must read until it gets 0 for that
 * comparison to take place.
 */
#include "table/workbook/zip_archive.h"

#include "table/core/table_error.h"
#include "table/text/input_file.h"
#include "table/workbook/workbook_messages.h"

#include <zip.h>
#include <zipconf.h>
#include <zlib.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace calvane {

namespace {

// Takes over the error: its text belongs to it, so it is copied before zip_error_fini frees it.
std::string errorText(zip_error_t& error) {
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

std::string zipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    return errorText(error);
}

// What libzip says of a deflate stream that zlib finds broken.
std::string brokenDeflateText() {
    zip_error_t error;
    zip_error_init(&error);
    zip_error_set(&error, ZIP_ER_ZLIB, Z_DATA_ERROR);
    return errorText(error);
}

bool isEncryptionError(int code) {
    return code == ZIP_ER_ENCRNOTSUPP || code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD;
}

// Encryption has a message of its own, since the file is then not damaged; any other code is shown
// with libzip's text.
[[noreturn]] void failOpening(const std::string& path, int code) {
    if (isEncryptionError(code))
        throw TableError(encryptedWorkbookMessage(path));
    throw TableError(
        damagedWorkbookMessage(path, "son archive ZIP est illisible (" + zipErrorText(code) + ")"));
}

} // namespace

void ZipEntry::Closer::operator()(zip_file* file) const {
    zip_fclose(file);
}

// Takes ownership of file but keeps only a reference to path.
ZipEntry::ZipEntry(zip_file* file, std::string name, std::uint64_t size, const std::string& path,
                   std::unique_ptr<Deflated> deflated)
    : m_file(file), m_name(std::move(name)), m_left(size), m_path(path),
      m_deflated(std::move(deflated)) {}

void ZipEntry::failReading(const std::string& why) const {
    throw TableError(damagedWorkbookMessage(m_path, "son élément « " + m_name +
                                                        " » est illisible (" + why + ")"));
}

// For a deflated entry these are still compressed bytes, which inflate() takes as its input; for
// others, the entry's own.
std::size_t ZipEntry::readArchive(char* room, std::size_t size) {
    const zip_int64_t count = zip_fread(m_file.get(), room, size);
    if (count < 0)
        failReading(zip_error_strerror(zip_file_get_error(m_file.get())));
    return static_cast<std::size_t>(count);
}

std::size_t ZipEntry::inflate(char* room, std::size_t size) {
    Deflated& stream = *m_deflated;
    constexpr std::size_t inputBytes = std::size_t{1} << 18;
    std::size_t made = 0;
    while (made < size && !stream.ended) {
        // Input is fetched again only once the last of it is used, up to 256 KiB at a time; the
        // second resize cuts the buffer to what came, and nothing at all marks the end of the
        // input.
        if (stream.inputUsed == stream.input.size() && !stream.inputEnded) {
            stream.input.resize(inputBytes);
            stream.input.resize(readArchive(stream.input.data(), inputBytes));
            stream.inputUsed = 0;
            stream.inputEnded = stream.input.empty();
        }
        const RawInflate::Step step = stream.inflate.inflate(
            std::string_view(stream.input).substr(stream.inputUsed), room + made, size - made);
        stream.inputUsed += step.used;
        made += step.made;
        if (step.state == RawInflate::State::Broken)
            failReading(brokenDeflateText());
        // A stream cut short ends with its input, as libzip's inflating ends it: its CRC-32
        // then tells.
        stream.ended = step.state == RawInflate::State::Ended ||
                       (stream.inputEnded && step.used == 0 && step.made == 0);
    }
    return made;
}

std::size_t ZipEntry::read(char* room, std::size_t size) {
    const std::size_t count = m_deflated ? inflate(room, size) : readArchive(room, size);
    // A size the archive understates is no limit of the inflating otherwise.
    if (count > m_left)
        throw TableError(damagedWorkbookMessage(
            m_path, "son élément « " + m_name + " » est plus long que l'archive ne le dit"));
    m_left -= count;
    // The read that makes the last bytes still returns them; the next one makes none, as the
    // stream has ended, and compares the CRC-32 of the whole.
    if (m_deflated && m_deflated->ended && count == 0 &&
        m_deflated->inflate.crc() != m_deflated->crc)
        failReading(zipErrorText(ZIP_ER_CRC));
    return count;
}

// The archive is only read, so it is closed without any attempt to write it back.
void ZipArchive::Closer::operator()(zip* archive) const {
    zip_discard(archive);
}

// The bytes are declared before the archive in the class, so they are destroyed after it, as
// libzip reads them until it closes.
ZipArchive::ZipArchive(zip* archive, std::shared_ptr<std::string> bytes, const std::string& path)
    : m_bytes(std::move(bytes)), m_archive(archive), m_path(&path) {}

ZipArchive ZipArchive::inFile(int fd, const std::string& path) {
    // libzip takes over the descriptor it opens, so it is given a copy and fd stays with its
    // owner.
    const int copy = duplicateDescriptor(fd);
    if (copy < 0)
        throw TableError(cannotReadFileMessage(path, errno));
    int code = 0;
    // libzip closes the copy with the archive, or at once when it fails.
    zip* archive = zip_fdopen(copy, ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive)
        failOpening(path, code);
    return ZipArchive(archive, nullptr, path);
}

ZipArchive ZipArchive::inBytes(std::string bytes, const std::string& path) {
    // On the heap, so that the address libzip reads from stays the same when the ZipArchive is
    // moved.
    auto kept = std::make_shared<std::string>(std::move(bytes));
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, which the shared pointer owns.
    zip_source_t* source = zip_source_buffer_create(kept->data(), kept->size(), 0, &error);
    zip* archive =
        source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    const int code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    if (!archive) {
        // An archive that opens takes over its source; when opening fails, the source is still
        // ours to free.
        if (source)
            zip_source_free(source);
        failOpening(path, code);
    }
    return ZipArchive(archive, std::move(kept), path);
}

bool ZipArchive::has(const std::string& entry) const {
    return zip_name_locate(m_archive.get(), entry.c_str(), 0) >= 0;
}

ZipEntry ZipArchive::open(const std::string& entry) const {
    const zip_int64_t index = zip_name_locate(m_archive.get(), entry.c_str(), 0);
    if (index < 0)
        throw TableError(
            damagedWorkbookMessage(*m_path, "il lui manque l'élément « " + entry + " »"));
    zip_stat_t status;
    zip_stat_init(&status);
    if (zip_stat_index(m_archive.get(), static_cast<zip_uint64_t>(index), 0, &status) != 0)
        failOpening(*m_path, zip_error_code_zip(zip_get_error(m_archive.get())));
    if ((status.valid & ZIP_STAT_ENCRYPTION_METHOD) && status.encryption_method != ZIP_EM_NONE)
        throw TableError(encryptedWorkbookMessage(*m_path));
    // Dividing avoids the overflow that multiplying the compressed size could bring. An entry of
    // 100,000,000 bytes gives 200,000: compressed to 150,000 it is refused, to 250,000 it passes.
    // Up to 16 MiB, no ratio is looked at.
    if (status.size > inflationFreeBytes && status.size / mostInflation > status.comp_size)
        throw TableError(inflatingEntryMessage(*m_path, entry));
    // A deflated entry is inflated here, faster than libzip's zlib does.
    const bool deflated = (status.valid & ZIP_STAT_COMP_METHOD) && (status.valid & ZIP_STAT_CRC) &&
                          status.comp_method == ZIP_CM_DEFLATE;
    // ZIP_FL_COMPRESSED gives the raw stream, which libzip then does not check: hence the need for
    // a known CRC-32 above, handed to the entry below.
    zip_file* file = zip_fopen_index(m_archive.get(), static_cast<zip_uint64_t>(index),
                                     deflated ? ZIP_FL_COMPRESSED : 0);
    if (!file)
        failOpening(*m_path, zip_error_code_zip(zip_get_error(m_archive.get())));
    return ZipEntry(file, entry, status.size, *m_path,
                    deflated ? std::make_unique<ZipEntry::Deflated>(status.crc) : nullptr);
}

// Grows the text by 64 KiB, reads into the new room and cuts it back to what came, until a read
// gives 0. A deflated entry of 70,000 bytes takes three reads: 65,536, 4,464 and 0.
std::string ZipArchive::read(const std::string& entry) const {
    ZipEntry stream = open(entry);
    std::string text;
    constexpr std::size_t step = 1 << 16;
    for (;;) {
        const std::size_t old = text.size();
        text.resize(old + step);
        const std::size_t count = stream.read(text.data() + old, step);
        text.resize(old + count);
        if (count == 0)
            return text;
    }
}

} // namespace calvane
