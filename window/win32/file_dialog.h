#pragma once

#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace calvane {

// The system's open or save dialog, remembering the file the user last confirmed: Execute shows
// it modally over its owner with that file filled in (and so in its folder), and on
// confirmation keeps the chosen full path in FileName. A cancelled dialog changes nothing. No
// title of its own, and any name is returned as typed, but for the extension a chosen type of
// file gives it: neither the file nor its
// folder has to exist, and nothing asks before an existing file is replaced (opening or writing
// it is what fails or replaces).
class TFileDialog {
  public:
    TFileDialog(const TFileDialog&) = delete;
    TFileDialog& operator=(const TFileDialog&) = delete;
    virtual ~TFileDialog() = default;

    bool Execute();

    const std::wstring& FileName() const { return m_fileName; }
    void setFileName(std::wstring fileName) { m_fileName = std::move(fileName); }
    // Given to a typed name that has no extension; a leading period is optional.
    void setDefaultExt(const std::wstring& extension);
    // The window it is modal over: its owner's, or another that is modal over the owner.
    void setOwner(HWND owner) { m_owner = owner; }
    // The types of file the dialog lists, each a label and its pattern, the first chosen when it
    // opens; the one the user confirms names the file (see nameOfFileType).
    void setFileTypes(std::vector<std::pair<std::wstring, std::wstring>> types) {
        m_fileTypes = std::move(types);
    }
    // The component's name, "OpenDialog1" for one.
    const char* Name() const { return m_name; }

    // The dialog whose Execute is running on this thread, if any: what a user, or a program
    // standing in for one, is looking at.
    static const TFileDialog* shown();

  protected:
    TFileDialog(HWND owner, const char* name, bool save);

  private:
    HWND m_owner;
    const char* m_name;
    bool m_save;
    std::wstring m_fileName;
    std::wstring m_defaultExt;
    std::vector<std::pair<std::wstring, std::wstring>> m_fileTypes;
};

class TOpenDialog : public TFileDialog {
  public:
    TOpenDialog(HWND owner, const char* name) : TFileDialog(owner, name, false) {}
};

class TSaveDialog : public TFileDialog {
  public:
    TSaveDialog(HWND owner, const char* name) : TFileDialog(owner, name, true) {}
};

} // namespace calvane
