#include "cli/windows/standard_output_buffer.h"

#include <algorithm>
#include <limits>
#include <streambuf>

namespace calvane {

bool StandardOutputBuffer::readerStopped() const {
    // A pipe's reader that has gone: the handle it closed (ERROR_BROKEN_PIPE), the pipe being
    // closed (ERROR_NO_DATA), or no reader left to it (ERROR_PIPE_NOT_CONNECTED, as Wine says).
    return m_failure == ERROR_BROKEN_PIPE || m_failure == ERROR_NO_DATA ||
           m_failure == ERROR_PIPE_NOT_CONNECTED;
}

StandardOutputBuffer::int_type StandardOutputBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return writeAll(&byte, 1) ? c : traits_type::eof();
}

std::streamsize StandardOutputBuffer::xsputn(const char* bytes, std::streamsize count) {
    return writeAll(bytes, static_cast<std::size_t>(count)) ? count : 0;
}

bool StandardOutputBuffer::writeAll(const char* bytes, std::size_t count) {
    while (count > 0) {
        const auto part =
            static_cast<DWORD>(std::min<std::size_t>(count, std::numeric_limits<DWORD>::max()));
        DWORD written = 0;
        if (!::WriteFile(m_handle, bytes, part, &written, nullptr)) {
            m_failure = ::GetLastError();
            return false;
        }
        bytes += written;
        count -= written;
    }
    return true;
}

} // namespace calvane
