/*
 * Identifies a file by its device and inode numbers; stat follows symbolic links, so a link and
 * its target compare equal, and standard input is examined through its descriptor.
 */
#include "table/save/file_identity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>

namespace calvane {

std::optional<FileIdentity> identityOfInput(const std::string& path) {
    struct stat status {};
    const int found = path == "-" ? ::fstat(STDIN_FILENO, &status) : ::stat(path.c_str(), &status);
    if (found != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino)};
}

} // namespace calvane
