#include "table/save/summary_file.h"

#include "table/core/field_list.h"
#include "table/core/run_cancelled.h"
#include "table/core/table_error.h"
#include "table/core/wide_text.h"
#include "table/save/file_identity.h"
#include "table/save/windows/console_interruptions.h"
#include "table/summary/summary_file_bytes.h"
#include "table/text/code_page.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>

namespace calvane {

namespace {

TableError cannotCreate(const std::string& shownPath, DWORD error) {
    return TableError(cannotCreateFileMessage(shownPath, static_cast<int>(error)));
}

class Handle {
  public:
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return m_handle; }
    bool close() {
        const bool closed = !valid() || ::CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
        return closed;
    }

  private:
    HANDLE m_handle;
};

bool cancelled(const std::atomic<bool>* cancel) {
    return cancel != nullptr && cancel->load();
}

// A write on a handle opened for overlapped writes (a device) is waited for in steps, so that a
// cancel stops one that would never end, to a pipe that nobody reads.
bool writePiece(HANDLE handle, std::string_view piece, DWORD& written,
                const std::atomic<bool>* cancel, HANDLE event) {
    const auto size = static_cast<DWORD>(piece.size());
    if (event == nullptr)
        return ::WriteFile(handle, piece.data(), size, &written, nullptr);
    OVERLAPPED overlapped{};
    overlapped.hEvent = event;
    if (!::WriteFile(handle, piece.data(), size, nullptr, &overlapped) &&
        ::GetLastError() != ERROR_IO_PENDING)
        return false;
    constexpr DWORD cancelCheck = 50;
    while (::WaitForSingleObject(event, cancel ? cancelCheck : INFINITE) == WAIT_TIMEOUT)
        if (cancelled(cancel)) {
            ::CancelIoEx(handle, &overlapped);
            break;
        }
    return ::GetOverlappedResult(handle, &overlapped, &written, TRUE);
}

// Writes every byte, a block at a time; a cancel set meanwhile stops it between blocks (and
// within one on an overlapped handle) with ERROR_OPERATION_ABORTED.
bool writeAll(HANDLE handle, std::string_view bytes, const std::atomic<bool>* cancel = nullptr,
              bool overlapped = false) {
    constexpr std::size_t blockSize = 1 << 20;
    const Handle event(overlapped ? ::CreateEventW(nullptr, TRUE, FALSE, nullptr)
                                  : INVALID_HANDLE_VALUE);
    if (overlapped && event.get() == nullptr)
        return false;
    while (!bytes.empty()) {
        if (cancelled(cancel)) {
            ::SetLastError(ERROR_OPERATION_ABORTED);
            return false;
        }
        DWORD written = 0;
        if (!writePiece(handle, bytes.substr(0, blockSize), written, cancel,
                        overlapped ? event.get() : nullptr))
            return false;
        // A write that takes nothing would never finish; a full disk may answer so.
        if (written == 0) {
            ::SetLastError(ERROR_DISK_FULL);
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

// A write that failed, or that the user cancelled: the old file is as it was by then.
[[noreturn]] void writeFailed(const std::string& shownPath, DWORD error) {
    if (error == ERROR_OPERATION_ABORTED)
        throw RunCancelled();
    throw TableError(writeErrorMessage(shownPath, static_cast<int>(error)));
}

// The start of a file name that fits in units UTF-16 units, never the first half of a
// character alone: a lone surrogate is no valid name.
std::wstring shortened(std::wstring name, std::size_t units) {
    if (name.size() > units)
        name.resize(IS_HIGH_SURROGATE(name[units - 1]) ? units - 1 : units);
    return name;
}

constexpr std::wstring_view temporaryTag = L".calvane-";
constexpr std::wstring_view backupTag = L".calvane-ancien-";

// A file in folder that no other file has, named ".NAME.calvane-XXXXXXXX" after the file name
// NAME, shortened so that the whole stays a valid file name, also once renamed to the longer
// backup name.
HANDLE createTemporaryFile(const std::wstring& folder, const std::wstring& name,
                           std::wstring& temporary) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t digits[16];
        std::swprintf(digits, std::size(digits), L"%08x", static_cast<unsigned>(random()));
        temporary = folder + L"." + shortened(name, 200) + std::wstring(temporaryTag) + digits;
        // Others may remove it, as an interrupted save does from another thread.
        const HANDLE file =
            ::CreateFileW(temporary.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE,
                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

// The folder of a path, with its final separator, and its file name.
std::pair<std::wstring, std::wstring> folderAndName(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// Beside the target, so that the target is replaced in one step.
HANDLE createTemporaryBeside(const std::wstring& target, std::wstring& temporary) {
    const auto [folder, name] = folderAndName(target);
    return createTemporaryFile(folder, name, temporary);
}

bool moveTo(HANDLE file, std::uint64_t position) {
    LARGE_INTEGER offset{};
    offset.QuadPart = static_cast<LONGLONG>(position);
    return ::SetFilePointerEx(file, offset, nullptr, FILE_BEGIN);
}

// Copies size bytes from the start of one file to the start of another. False when the source
// ends early (it was shortened meanwhile) or a call fails.
bool copyContent(HANDLE from, HANDLE to, std::uint64_t size) {
    constexpr DWORD blockSize = 1 << 20;
    const auto block = std::make_unique<char[]>(blockSize);
    if (!moveTo(from, 0) || !moveTo(to, 0))
        return false;
    for (std::uint64_t done = 0; done < size;) {
        const auto wanted = static_cast<DWORD>(std::min<std::uint64_t>(size - done, blockSize));
        DWORD got = 0;
        if (!::ReadFile(from, block.get(), wanted, &got, nullptr) || got == 0 ||
            !writeAll(to, std::string_view(block.get(), got)))
            return false;
        done += got;
    }
    return true;
}

// Makes the file size bytes long from where it was written up to, durably.
bool endAt(HANDLE file, std::uint64_t size) {
    return moveTo(file, size) && ::SetEndOfFile(file) && ::FlushFileBuffers(file);
}

// The file's size and times, as the in-place write found it and gives it back on failure.
struct FileState {
    std::uint64_t size = 0;
    FILETIME accessed{};
    FILETIME written{};
};

// The whole old content of a file, copied first beside it as ".NAME.calvane-ancien-XXXXXXXX"
// (in the temporary folder where its own takes no new file): only a whole copy takes that
// name. Removed with the object unless kept.
class Backup {
  public:
    // Throws TableError, with the file untouched, when no whole copy can be made.
    Backup(HANDLE target, const std::wstring& targetPath, std::uint64_t size,
           const std::string& shownPath) {
        const auto [folder, name] = folderAndName(targetPath);
        std::wstring temporary;
        m_file = createTemporaryFile(folder, name, temporary);
        if (m_file == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED) {
            wchar_t temporaryFolder[MAX_PATH + 1];
            if (::GetTempPathW(MAX_PATH + 1, temporaryFolder) > 0)
                m_file = createTemporaryFile(temporaryFolder, name, temporary);
        }
        if (m_file == INVALID_HANDLE_VALUE)
            throw cannotCreate(shownPath, ::GetLastError());
        std::wstring backupPath = temporary;
        backupPath.replace(backupPath.rfind(temporaryTag), temporaryTag.size(), backupTag);
        const bool copied = copyContent(target, m_file, size) && ::FlushFileBuffers(m_file);
        if (!copied || !::MoveFileExW(temporary.c_str(), backupPath.c_str(), 0)) {
            const DWORD error = ::GetLastError();
            ::CloseHandle(m_file);
            ::DeleteFileW(temporary.c_str());
            throw copied ? cannotCreate(shownPath, error)
                         : TableError(writeErrorMessage(shownPath, static_cast<int>(error)));
        }
        m_path = backupPath;
    }
    ~Backup() {
        ::CloseHandle(m_file);
        if (!m_kept)
            ::DeleteFileW(m_path.c_str());
    }
    Backup(const Backup&) = delete;
    Backup& operator=(const Backup&) = delete;

    HANDLE file() const { return m_file; }
    const std::wstring& path() const { return m_path; }
    // The copy stays: it is the only whole old content left.
    void keep() { m_kept = true; }

  private:
    HANDLE m_file = INVALID_HANDLE_VALUE;
    std::wstring m_path;
    bool m_kept = false;
};

// Puts the old content back, with the size and times the file had. False when it could not be.
bool restore(HANDLE file, const Backup& backup, const FileState& old) {
    return copyContent(backup.file(), file, old.size) && endAt(file, old.size) &&
           ::SetFileTime(file, nullptr, &old.accessed, &old.written);
}

// The file system, or Wine, reserves no space ahead: the file is written without.
bool reservationUnsupported(DWORD error) {
    return error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ||
           error == ERROR_CALL_NOT_IMPLEMENTED;
}

// A file with other names (hard links), or named through \\.\, is overwritten where it stands,
// so that it keeps its identity; so is one whose folder takes no new file. Old or new, never a mix:
// a whole copy of the old content is made first and any failure puts it back; the space for the
// summary is reserved before the old content is overwritten; the console's interruptions wait until
// the file is whole. Another run saving to the same file at the same time is refused by the sharing
// mode.
void overwriteInPlace(const std::wstring& target, std::string_view bytes,
                      const std::string& shownPath, const std::atomic<bool>* cancel) {
    Handle file(::CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        throw cannotCreate(shownPath, ::GetLastError());
    FileState old;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size) ||
        !::GetFileTime(file.get(), nullptr, &old.accessed, &old.written))
        throw cannotCreate(shownPath, ::GetLastError());
    old.size = static_cast<std::uint64_t>(size.QuadPart);

    ConsoleInterruptions interruptions;
    const auto heldBack = interruptions.holdBack();
    Backup backup(file.get(), target, old.size, shownPath);
    // An allocation below the file's size would cut it: the larger of the two is reserved.
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart =
        static_cast<LONGLONG>(std::max<std::uint64_t>(bytes.size(), old.size));
    if (!::SetFileInformationByHandle(file.get(), FileAllocationInfo, &allocation,
                                      sizeof allocation) &&
        !reservationUnsupported(::GetLastError())) {
        const DWORD error = ::GetLastError();
        // Nothing is overwritten yet: the blocks reserved beyond the file's end go back.
        endAt(file.get(), old.size);
        ::SetFileTime(file.get(), nullptr, &old.accessed, &old.written);
        throw TableError(writeErrorMessage(shownPath, static_cast<int>(error)));
    }
    const bool written = moveTo(file.get(), 0) && writeAll(file.get(), bytes, cancel) &&
                         endAt(file.get(), bytes.size());
    const DWORD error = written ? ERROR_SUCCESS : ::GetLastError();
    if (written && file.close())
        return;
    const int reason = static_cast<int>(error != ERROR_SUCCESS ? error : ::GetLastError());
    if (!restore(file.get(), backup, old) || !file.close()) {
        backup.keep();
        throw TableError(oldContentKeptMessage(shownPath, reason, utf8Text(backup.path())));
    }
    writeFailed(shownPath, static_cast<DWORD>(reason));
}

// Devices (NUL, CON, COM1, pipes) are written as they stand, with overlapped writes that a
// cancel can stop. A file named through \\.\ is overwritten in place.
void writeInPlace(const std::wstring& target, std::string_view bytes, const std::string& shownPath,
                  const std::atomic<bool>* cancel) {
    Handle device(::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED,
                                nullptr));
    if (!device.valid())
        throw cannotCreate(shownPath, ::GetLastError());
    if (::GetFileType(device.get()) == FILE_TYPE_DISK) {
        device.close();
        overwriteInPlace(target, bytes, shownPath, cancel);
        return;
    }
    const bool written = writeAll(device.get(), bytes, cancel, true);
    const DWORD error = written ? ERROR_SUCCESS : ::GetLastError();
    if (!device.close() || !written)
        writeFailed(shownPath, error != ERROR_SUCCESS ? error : ::GetLastError());
}

bool hasOtherNames(const std::wstring& target) {
    Handle file(::CreateFileW(target.c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    return file.valid() && ::GetFileInformationByHandle(file.get(), &information) &&
           information.nNumberOfLinks > 1;
}

// Writes the summary beside the target and replaces the target with it in one step. Returns
// false, with nothing changed, when the target exists and its folder takes no new file (its
// access control list, say): only writing it in place can work then, as the file itself may
// be written.
bool replaceAtomically(const std::wstring& target, std::string_view bytes, bool replacing,
                       DWORD attributes, const std::string& shownPath,
                       const std::atomic<bool>* cancel) {
    ConsoleInterruptions interruptions;
    std::wstring temporary;
    DWORD refusal = ERROR_SUCCESS;
    // Held back from before the file exists until it is named for removal: an interruption in
    // between would leave it behind.
    Handle file([&] {
        const auto heldBack = interruptions.holdBack();
        const HANDLE created = createTemporaryBeside(target, temporary);
        if (created == INVALID_HANDLE_VALUE)
            refusal = ::GetLastError();
        else
            interruptions.removeOnInterruption(temporary, heldBack);
        return created;
    }());
    if (!file.valid()) {
        if (replacing && refusal == ERROR_ACCESS_DENIED)
            return false;
        throw cannotCreate(shownPath, refusal);
    }
    const auto fail = [&](DWORD error) {
        file.close();
        ::DeleteFileW(temporary.c_str());
        throw cannotCreate(shownPath, error);
    };
    if (!writeAll(file.get(), bytes, cancel) || !::FlushFileBuffers(file.get()) || !file.close()) {
        const DWORD error = ::GetLastError();
        file.close();
        ::DeleteFileW(temporary.c_str());
        writeFailed(shownPath, error);
    }
    // ReplaceFileW gives the new file the old one's attributes, access control list and
    // creation time; a new target only needs the rename, made durable before the save returns.
    // Some implementations move the old file aside before moving the new one in: an
    // interruption waits until the target has its name again.
    const auto heldBack = interruptions.holdBack();
    const bool replaced = replacing
                              ? ::ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                                               REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                              : ::MoveFileExW(temporary.c_str(), target.c_str(),
                                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!replaced)
        fail(::GetLastError());
    // Wine's ReplaceFileW leaves the attributes of the replacement: given back here, as
    // Windows does itself.
    if (replacing)
        ::SetFileAttributesW(target.c_str(), attributes);
    return true;
}

} // namespace

// The file is written in one call: the bytes are made whole first.
void SaveToFile(const SummaryFileBytes& fileBytes, const std::string& path,
                const SaveRules& rules) {
    const std::string shownPath = fullPath(path);
    const std::string bytes = summaryFileBytes(fileBytes);
    const std::wstring target = wideText(shownPath);
    if (target.starts_with(L"\\\\.\\")) {
        writeInPlace(target, bytes, shownPath, rules.cancel);
        return;
    }
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    const bool replacing = attributes != INVALID_FILE_ATTRIBUTES;
    // A folder, and a file the user made read-only, stay as they are.
    if (replacing &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DEVICE)))
        throw cannotCreate(shownPath, ERROR_ACCESS_DENIED);
    // Whatever name leads to it, the table being summarised is never replaced by its summary.
    if (replacing && rules.input && identityOfInput(shownPath) == rules.input)
        throw TableError(sameFileAsInputMessage(shownPath));
    if (replacing && hasOtherNames(target)) {
        overwriteInPlace(target, bytes, shownPath, rules.cancel);
        return;
    }
    if (!replaceAtomically(target, bytes, replacing, attributes, shownPath, rules.cancel))
        overwriteInPlace(target, bytes, shownPath, rules.cancel);
}

} // namespace calvane
