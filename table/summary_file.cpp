#include "summary_file.h"

#include "table_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>

namespace calvane {

std::string summaryFileBytes(const FieldList& lines, CodePage codePage) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    std::string bytes = codePage == CodePage::Utf8 ? "\xEF\xBB\xBF" : "";
    bytes += encodeToCodePage(text, codePage);
    return bytes;
}

namespace {

namespace fs = std::filesystem;

// A name beside the target that no other file has, so the target is replaced in one rename.
int createTemporaryBeside(const fs::path& target, std::string& temporaryPath) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = ".";
        name += target.filename().string();
        name += ".calvane-";
        name += std::to_string(random());
        temporaryPath = (target.parent_path() / name).string();
        const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

void SaveToFile(const FieldList& lines, const std::string& path, CodePage codePage) {
    const std::string shownPath = fullPath(path);
    fs::path target = fs::absolute(path);
    // Saving through a symbolic link replaces the file it names, not the link.
    struct stat status {};
    if (::lstat(target.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        std::error_code ignored;
        target = fs::weakly_canonical(target, ignored);
    }
    const bool replacing = ::stat(target.c_str(), &status) == 0;
    if (replacing && S_ISDIR(status.st_mode))
        throw TableError(cannotCreateFileMessage(shownPath, EISDIR));
    // A file the user may not write stays as it is, although its folder would allow a rename.
    if (replacing && ::access(target.c_str(), W_OK) != 0)
        throw TableError(cannotCreateFileMessage(shownPath, errno));

    const std::string bytes = summaryFileBytes(lines, codePage);
    std::string temporaryPath;
    const int fd = createTemporaryBeside(target, temporaryPath);
    if (fd < 0)
        throw TableError(cannotCreateFileMessage(shownPath, errno));
    if (replacing) {
        ::fchmod(fd, status.st_mode & 07777);
        // Only the owner or root may hand the file back to its owner; elsewhere it stays ours.
        [[maybe_unused]] const int ignored = ::fchown(fd, status.st_uid, status.st_gid);
    }
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written) {
        ::unlink(temporaryPath.c_str());
        throw TableError(writeErrorMessage());
    }
    if (::rename(temporaryPath.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporaryPath.c_str());
        throw TableError(cannotCreateFileMessage(shownPath, error));
    }
}

} // namespace calvane
