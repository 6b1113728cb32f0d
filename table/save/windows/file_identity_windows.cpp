/*
 * Recognises a file by the volume serial number and file index that Windows reports for an open
 * handle, so that different names for one file compare equal.
 */
#include "table/save/file_identity.h"
#include "table/save/summary_file.h"

#include "table/core/wide_text.h"

#include <io.h>
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

namespace calvane {

namespace {

std::optional<FileIdentity> identityOf(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(file, &information))
        return std::nullopt;
    // The high half is widened before the shift, as 32 bits cannot be shifted by 32: high 1 and
    // low 2 give 0x100000002.
    return FileIdentity{information.dwVolumeSerialNumber,
                        (std::uint64_t{information.nFileIndexHigh} << 32) |
                            information.nFileIndexLow};
}

} // namespace

std::optional<FileIdentity> identityOfInput(const std::string& path) {
    if (path == "-")
        return identityOf(::GetStdHandle(STD_INPUT_HANDLE));
    // Access 0 asks for no reading or writing, and full sharing lets other programs keep the file
    // open.
    const HANDLE file = ::CreateFileW(wideText(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const std::optional<FileIdentity> identity = identityOf(file);
    ::CloseHandle(file);
    return identity;
}

bool descriptorIsInput(int fd, const SaveRules& rules) {
    // Only a file on a disk can be overwritten: a console that is both input and output is no
    // table replaced by its summary.
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    // rules.input is tested first: with no input, a failed identityOf would otherwise match it,
    // since two empty optionals are equal.
    return rules.input && handle != INVALID_HANDLE_VALUE &&
           ::GetFileType(handle) == FILE_TYPE_DISK && identityOf(handle) == rules.input;
}

} // namespace calvane
