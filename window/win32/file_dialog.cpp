#include "window/win32/file_dialog.h"

#include "window/run/save_file_type.h"

#include <commdlg.h>
#include <string.h>

#include <algorithm>
#include <cstddef>
#include <cwchar>
#include <string>
#include <vector>

namespace calvane {

namespace {

// The longest path the wide file calls take.
constexpr std::size_t pathCapacity = 32768;

thread_local const TFileDialog* shownDialog = nullptr;

class ShownWhileAlive {
  public:
    explicit ShownWhileAlive(const TFileDialog* dialog) : m_before(shownDialog) {
        shownDialog = dialog;
    }
    ~ShownWhileAlive() { shownDialog = m_before; }
    ShownWhileAlive(const ShownWhileAlive&) = delete;
    ShownWhileAlive& operator=(const ShownWhileAlive&) = delete;

  private:
    const TFileDialog* m_before;
};

} // namespace

TFileDialog::TFileDialog(HWND owner, const char* name, bool save)
    : m_owner(owner), m_name(name), m_save(save) {}

const TFileDialog* TFileDialog::shown() {
    return shownDialog;
}

void TFileDialog::setDefaultExt(const std::wstring& extension) {
    m_defaultExt = extension.starts_with(L'.') ? extension.substr(1) : extension;
}

bool TFileDialog::Execute() {
    std::vector<wchar_t> file(pathCapacity, L'\0');
    m_fileName.copy(file.data(), std::min(m_fileName.size(), pathCapacity - 1));

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = m_owner;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrDefExt = m_defaultExt.empty() ? nullptr : m_defaultExt.c_str();
    // Label and pattern of each type, each ending with a null character, and one more at the end.
    std::wstring filter;
    for (const auto& [label, pattern] : m_fileTypes) {
        filter += label;
        filter += L'\0';
        filter += pattern;
        filter += L'\0';
    }
    if (!m_fileTypes.empty()) {
        dialog.lpstrFilter = filter.c_str();
        dialog.nFilterIndex = 1;
    }
    // No read-only box, a dialog that can be resized, and nothing more: no check that the file
    // or its folder exists, no question before a file is replaced. The process's current folder
    // stays where it was.
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR;

    const ShownWhileAlive shown(this);
    // A dialog that cannot open (a remembered name too long for it, say) is as good as
    // cancelled: the run does not start, and nothing changes.
    const BOOL confirmed = m_save ? ::GetSaveFileNameW(&dialog) : ::GetOpenFileNameW(&dialog);
    if (!confirmed)
        return false;
    // The types count from 1; none chosen is 0.
    const std::size_t type = dialog.nFilterIndex > 0 ? dialog.nFilterIndex - 1 : 0;
    m_fileName = nameOfFileType(std::wstring(file.data()), type);
    return true;
}

} // namespace calvane
