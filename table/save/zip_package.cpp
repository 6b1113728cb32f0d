/*
 * Builds a ZIP archive with libzip, whose work is mostly put off: adding a part registers a
 * source, and zip_close reads the sources and writes the file. Whatever a source points to must
 * therefore last until close(). A failed call throws with the system's reason, and the destructor
 * then discards the unfinished archive.
 */
#include "table/save/zip_package.h"

#include "table/core/table_error.h"

#include <zip.h>

#include <cerrno>
#include <utility>

namespace calvane {

namespace {

// The system's reason for a failure of libzip, or EIO where it gave none.
int systemError(zip_error_t* error) {
    const int system = zip_error_code_system(error);
    return zip_error_system_type(error) == ZIP_ET_SYS && system != 0 ? system : EIO;
}

} // namespace

ZipPackage::ZipPackage(const std::string& file, const std::string& shownPath)
    : m_shownPath(shownPath) {
    int openError = 0;
    m_archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
    if (m_archive == nullptr) {
        // No archive exists to ask for the error, so one is rebuilt from the code. For a system
        // error libzip takes errno at this point, so no call that could change it may come before.
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        const int reason = systemError(&error);
        zip_error_fini(&error);
        throw TableError(writeErrorMessage(shownPath, reason));
    }
}

ZipPackage::~ZipPackage() {
    if (m_archive != nullptr)
        zip_discard(m_archive);
}

void ZipPackage::add(const char* name, std::string bytes, bool stored) {
    // A deque leaves its elements in place as it grows, so the pointer given to libzip stays
    // valid; a vector would move short strings along with their bytes.
    const std::string& kept = m_parts.emplace_back(std::move(bytes));
    zip_source_t* const source = zip_source_buffer(m_archive, kept.data(), kept.size(), 0);
    const zip_int64_t index =
        source == nullptr ? -1 : zip_file_add(m_archive, name, source, ZIP_FL_ENC_UTF_8);
    // The archive takes over a source only when the part is added; until then it must be freed
    // here.
    if (source != nullptr && index < 0)
        zip_source_free(source);
    if (index < 0 ||
        (stored && zip_set_file_compression(m_archive, static_cast<zip_uint64_t>(index),
                                            ZIP_CM_STORE, 0) != 0))
        fail();
}

void ZipPackage::addFile(const char* name, const std::string& path, Deflation deflation) {
    // zlib's fastest levels but one: a third of the time of libzip's own level 9 on a sheet's
    // repetitive XML, for a twentieth more bytes.
    constexpr zip_uint32_t fastLevel = 4;
    // From offset 0, with -1 for the length: the whole file.
    zip_source_t* const source = zip_source_file(m_archive, path.c_str(), 0, -1);
    const zip_int64_t index = source == nullptr ? -1 : zip_file_add(m_archive, name, source, 0);
    if (source != nullptr && index < 0)
        zip_source_free(source);
    if (index < 0 || (deflation == Deflation::Fast &&
                      zip_set_file_compression(m_archive, static_cast<zip_uint64_t>(index),
                                               ZIP_CM_DEFLATE, fastLevel) != 0))
        fail();
}

void ZipPackage::close() {
    if (zip_close(m_archive) != 0)
        fail();
    // A successful zip_close has freed the archive, so the destructor must not discard it. After a
    // failure the pointer stays, for fail() to read the error and the destructor to discard.
    m_archive = nullptr;
}

void ZipPackage::fail() const {
    throw TableError(writeErrorMessage(m_shownPath, systemError(zip_get_error(m_archive))));
}

} // namespace calvane
