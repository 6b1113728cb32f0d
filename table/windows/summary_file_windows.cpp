#include "table/save/summary_file.h"

#include "table/core/table_error.h"
#include "table/summary/summary_file_bytes.h"
#include "table/windows/wide_text.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <random>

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

bool writeAll(HANDLE handle, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(handle, bytes.data(), piece, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// A name beside the target that no other file has, so that the target is replaced in one step:
// ".NAME.calvane-XXXXXXXX", with NAME shortened so that the whole stays a valid file name.
HANDLE createTemporaryBeside(const std::wstring& target, std::wstring& temporary) {
    const std::size_t slash = target.find_last_of(L"\\/");
    const std::wstring folder = target.substr(0, slash + 1);
    const std::wstring name = target.substr(slash + 1).substr(0, 200);
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t suffix[32];
        std::swprintf(suffix, std::size(suffix), L".calvane-%08x", static_cast<unsigned>(random()));
        temporary = folder + L"." + name + suffix;
        const HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

// Devices (NUL, CON, COM1) and files with other names (hard links) keep their identity: they
// are written where they stand.
void writeInPlace(const std::wstring& target, std::string_view bytes,
                  const std::string& shownPath) {
    Handle file(::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        throw cannotCreate(shownPath, ::GetLastError());
    const bool disk = ::GetFileType(file.get()) == FILE_TYPE_DISK;
    const bool written = writeAll(file.get(), bytes) &&
                         (!disk || (::SetEndOfFile(file.get()) && ::FlushFileBuffers(file.get())));
    if (!file.close() || !written)
        throw TableError(writeErrorMessage());
}

bool hasOtherNames(const std::wstring& target) {
    Handle file(::CreateFileW(target.c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    return file.valid() && ::GetFileInformationByHandle(file.get(), &information) &&
           information.nNumberOfLinks > 1;
}

} // namespace

void SaveToFile(const FieldList& lines, const std::string& path, CodePage codePage,
                const SaveRules& rules) {
    const std::string shownPath = fullPath(path);
    const std::string bytes = summaryFileBytes(lines, codePage);
    const std::wstring target = wideText(shownPath);
    if (target.starts_with(L"\\\\.\\")) {
        writeInPlace(target, bytes, shownPath);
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
        writeInPlace(target, bytes, shownPath);
        return;
    }

    std::wstring temporary;
    Handle file(createTemporaryBeside(target, temporary));
    if (!file.valid())
        throw cannotCreate(shownPath, ::GetLastError());
    const auto fail = [&](DWORD error) {
        file.close();
        ::DeleteFileW(temporary.c_str());
        if (error == ERROR_SUCCESS)
            throw TableError(writeErrorMessage());
        throw cannotCreate(shownPath, error);
    };
    if (!writeAll(file.get(), bytes) || !::FlushFileBuffers(file.get()) || !file.close())
        fail(ERROR_SUCCESS);
    // ReplaceFileW gives the new file the old one's attributes, access control list and
    // creation time; a new target only needs the rename, made durable before the save returns.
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
}

} // namespace calvane
