/*
 * Makes a temporary folder that is deleted with its object, and reads and writes whole files as
 * raw bytes, throwing when one cannot be opened.
 */
#include "scratch_folder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace calvane::testing {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
    // mkdtemp writes the unique name over the six X, so it needs a writable buffer.
    std::string pattern = (fs::temp_directory_path() / "calvane-robustness-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
    // mkdtemp creates the folder with mode 0700; this widens it to 0755.
    fs::permissions(m_path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
}

// Rights are added to a folder before the iterator steps into it, so nested locked folders are
// reached.
ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // A test may have left a folder without write permission behind.
    for (const auto& entry : fs::recursive_directory_iterator(m_path, ignored))
        if (entry.is_directory(ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(m_path, ignored);
}

std::vector<std::string> ScratchFolder::namesIn(const std::string& folder) {
    std::vector<std::string> result;
    for (const auto& entry : fs::directory_iterator(folder))
        result.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorted names, hidden ones included, compare with a fixed
    // list.
    std::sort(result.begin(), result.end());
    return result;
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing first lets the check see errors of bytes still buffered.
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

} // namespace calvane::testing
