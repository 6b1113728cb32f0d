/*
 * A stream buffer over an open descriptor: small pieces gather in m_buffer and leave through sync,
 * while a block too large for the room left goes straight out. The first write error is kept in
 * m_error, and from then on writeOut refuses to write.
 */
#include "table/save/descriptor_output.h"

#include "table/core/table_error.h"
#include "table/save/posix/save_file_system.h"
#include "table/save/posix/save_steps.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string_view>

namespace calvane {

std::string DescriptorOutput::failureMessage(int errorNumber) const {
    struct stat status {};
    if (::fstat(m_fd, &status) == 0 && S_ISREG(status.st_mode)) {
        char path[PATH_MAX];
        const std::string link = "/proc/self/fd/" + std::to_string(m_fd);
        const ssize_t length = ::readlink(link.c_str(), path, sizeof path);
        // readlink adds no final zero and cuts a long path without an error, so a length that
        // fills the buffer may be a cut path and is not used.
        if (length > 0 && static_cast<std::size_t>(length) < sizeof path)
            return writeErrorMessage(std::string(path, static_cast<std::size_t>(length)),
                                     errorNumber);
    }
    return standardOutputWriteErrorMessage(errorNumber);
}

bool DescriptorOutput::writeOut(const char* data, std::size_t size) {
    if (m_error != 0)
        return false;
    if (!writeAll(saveFileSystem(), m_fd, std::string_view(data, size))) {
        m_error = errno;
        return false;
    }
    return true;
}

DescriptorOutput::int_type DescriptorOutput::overflow(int_type character) {
    // Emptying the buffer first makes room for the character; eof as the character asks for the
    // flush alone.
    if (sync() != 0)
        return traits_type::eof();
    if (!traits_type::eq_int_type(character, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(character);
        pbump(1);
    }
    return traits_type::not_eof(character);
}

std::streamsize DescriptorOutput::xsputn(const char* data, std::streamsize size) {
    const auto room = static_cast<std::streamsize>(epptr() - pptr());
    if (size <= room) {
        traits_type::copy(pptr(), data, static_cast<std::size_t>(size));
        pbump(static_cast<int>(size));
        return size;
    }
    // A large block goes straight out, after what was held back.
    if (sync() != 0 || !writeOut(data, static_cast<std::size_t>(size)))
        return 0;
    return size;
}

int DescriptorOutput::sync() {
    const auto held = static_cast<std::size_t>(pptr() - pbase());
    if (held == 0)
        return m_error != 0 ? -1 : 0;
    const bool written = writeOut(pbase(), held);
    // Done even after a failed write: the held bytes are dropped, and m_error makes later calls
    // fail.
    setp(m_buffer, m_buffer + sizeof m_buffer);
    return written ? 0 : -1;
}

} // namespace calvane
