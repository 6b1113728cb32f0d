#include "table/core/table_error.h"

#include "table/core/wide_text.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

namespace calvane {

// On Windows the numbers are the system's error codes (GetLastError), and the text is the
// system's own in the user's language.
std::string systemErrorText(int errorNumber) {
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(errorNumber), 0, reinterpret_cast<wchar_t*>(&buffer), 0,
        nullptr);
    std::string text = length > 0 ? utf8Text(std::wstring_view(buffer, length))
                                  : "Erreur " + std::to_string(errorNumber);
    ::LocalFree(buffer);
    while (!text.empty() && (text.back() == '.' || static_cast<unsigned char>(text.back()) <= ' '))
        text.pop_back();
    return text;
}

std::string runtimeErrorText(int errorNumber) {
    // The system's codes for the runtime's numbers that its calls can give, so that the text
    // is the system's, in the user's language; the runtime's own English text for the others.
    static constexpr struct {
        int runtime;
        DWORD system;
    } systemCodes[] = {
        {ENOENT, ERROR_FILE_NOT_FOUND},    {EIO, ERROR_IO_DEVICE},
        {EBADF, ERROR_INVALID_HANDLE},     {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
        {EACCES, ERROR_ACCESS_DENIED},     {EEXIST, ERROR_FILE_EXISTS},
        {EINVAL, ERROR_INVALID_PARAMETER}, {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
        {ENOSPC, ERROR_DISK_FULL},         {EPIPE, ERROR_BROKEN_PIPE},
    };
    for (const auto& code : systemCodes)
        if (code.runtime == errorNumber)
            return systemErrorText(static_cast<int>(code.system));
    return std::strerror(errorNumber);
}

std::string fullPath(const std::string& path) {
    const std::wstring wide = wideText(path);
    const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return path;
    std::wstring full(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed)
        return path;
    full.resize(length);
    return utf8Text(full);
}

} // namespace calvane
