#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace calvane::testing {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
// Other users may enter it, so that a program run without privileges can use it too.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }
    // The names in the folder, sorted; hidden ones included, since temporary files are.
    std::vector<std::string> names() const { return namesIn(m_path); }
    static std::vector<std::string> namesIn(const std::string& folder);

  private:
    std::string m_path;
};

} // namespace calvane::testing
