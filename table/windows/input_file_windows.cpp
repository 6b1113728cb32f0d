#include "table/text/input_file.h"

#include "table/core/run_cancelled.h"
#include "table/core/table_error.h"
#include "table/core/wide_text.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace calvane {

InputFile::InputFile(const std::string& path, const std::string& shownPath) {
    // Others may go on reading, writing and even renaming the file while it is read, as they
    // may on Linux. A folder is refused by the system itself (access denied).
    const HANDLE handle = ::CreateFileW(wideText(path).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw TableError(cannotOpenFileMessage(shownPath, static_cast<int>(::GetLastError())));
    // The engine reads descriptors; binary, so that CR LF reaches it as it is in the file.
    m_fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (m_fd < 0) {
        ::CloseHandle(handle);
        throw TableError(cannotOpenFileMessage(shownPath, ERROR_TOO_MANY_OPEN_FILES));
    }
}

InputFile::~InputFile() {
    ::_close(m_fd);
}

int duplicateDescriptor(int fd) {
    return ::_dup(fd);
}

void waitUntilReadable(int fd, const std::atomic<bool>& cancel) {
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    // Files and consoles answer at once; only a pipe is waited for.
    if (handle == INVALID_HANDLE_VALUE || ::GetFileType(handle) != FILE_TYPE_PIPE)
        return;
    constexpr DWORD pollMilliseconds = 20;
    for (;;) {
        if (cancel.load(std::memory_order_relaxed))
            throw RunCancelled();
        DWORD available = 0;
        // A pipe whose writer has gone fails here: its end is for the read to find.
        if (!::PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) || available > 0)
            return;
        ::Sleep(pollMilliseconds);
    }
}

std::ptrdiff_t readDescriptor(int fd, char* room, std::size_t maxBytes) {
    // The C runtime's count is an unsigned int; the stream's pieces are far smaller.
    return ::_read(fd, room, static_cast<unsigned>(maxBytes));
}

int standardInputDescriptor() {
    return ::_fileno(stdin);
}

std::optional<FileRest> regularFileRest(int fd) {
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    LARGE_INTEGER size{};
    if (handle == INVALID_HANDLE_VALUE || ::GetFileType(handle) != FILE_TYPE_DISK ||
        !::GetFileSizeEx(handle, &size))
        return std::nullopt;
    const __int64 position = ::_lseeki64(fd, 0, SEEK_CUR);
    if (position < 0 || position > size.QuadPart)
        return std::nullopt;
    return FileRest{static_cast<std::uint64_t>(position),
                    static_cast<std::uint64_t>(size.QuadPart - position)};
}

std::size_t readFileAt(int fd, char* into, std::size_t count, std::uint64_t offset,
                       const std::string& shownPath) {
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    // The offset goes with the call; the file's position, which it moves, is not used again.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD read = 0;
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(count, MAXDWORD));
    if (::ReadFile(handle, into, wanted, &read, &at))
        return read;
    const DWORD error = ::GetLastError();
    if (error == ERROR_HANDLE_EOF)
        return 0;
    // The system's code, not the C runtime's: named as the system names it.
    throw TableError(cannotOpenFileMessage(shownPath, static_cast<int>(error)));
}

} // namespace calvane
