/*
 * Makes a uniquely named folder on construction and deletes it on destruction. The constructor
 * throws when it cannot make one, while the destructor passes over errors, since an exception
 * leaving it would end the process. namesIn lists whatever folder it is given, not just the
 * object's own.
 */
#include "support/scratch_folder.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

#ifndef _WIN32
#include <stdlib.h>
#endif

namespace calvane::testing {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
#ifdef _WIN32
    // No mkdtemp: a random name, taken only if nobody has it yet.
    std::random_device random;
    for (int attempt = 0; m_path.empty(); ++attempt) {
        const fs::path candidate =
            fs::temp_directory_path() /
            ("calvane-test-" + std::to_string(random()) + std::to_string(random()));
        // False means that a folder of this name exists, so another name is drawn; the 101st
        // refusal gives up.
        if (fs::create_directory(candidate))
            m_path = candidate.string();
        else if (attempt == 100)
            throw std::runtime_error("no scratch folder could be made");
    }
#else
    std::string pattern = (fs::temp_directory_path() / "calvane-test-XXXXXX").string();
    // mkdtemp writes the characters it chose over the X's in place, so pattern holds the real path
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
    // mkdtemp gives access to the owner alone; this widens it to 0755.
    fs::permissions(m_path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
#endif
}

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
    // Directory iteration has no set order, and comparisons need a stable one.
    std::sort(result.begin(), result.end());
    return result;
}

} // namespace calvane::testing
