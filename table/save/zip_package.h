#pragma once

#include <deque>
#include <string>

struct zip;

namespace calvane {

// A workbook's ZIP package made at a file: its parts added from memory or from files of the
// scratch folder, the whole written when it closes (in the 64-bit extensions of ZIP where its
// size needs them). Unless closed, nothing is left at the file's name. Throws TableError
// naming shownPath, the file the user asked for.
class ZipPackage {
  public:
    ZipPackage(const std::string& file, const std::string& shownPath);
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    // How a part added from a file is deflated: as small as libzip makes it, or at a level that
    // takes a fraction of the time for a few more bytes, for a sheet of many rows.
    enum class Deflation { Smallest, Fast };

    // stored: kept as it is, not deflated.
    void add(const char* name, std::string bytes, bool stored = false);
    void addFile(const char* name, const std::string& path,
                 Deflation deflation = Deflation::Smallest);
    void close();

  private:
    [[noreturn]] void fail() const;

    std::string m_shownPath;
    zip* m_archive = nullptr;
    std::deque<std::string> m_parts; // the bytes of the parts added from memory, until closed
};

} // namespace calvane
