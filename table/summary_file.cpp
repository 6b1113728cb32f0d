#include "summary_file.h"

#include "save_file_system.h"
#include "table_error.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>

namespace calvane {

std::string summaryFileBytes(const FieldList& lines, CodePage codePage) {
    // Encoded line by line, so a large summary is held once more at most, not three times.
    std::string bytes = codePage == CodePage::Utf8 ? "\xEF\xBB\xBF" : "";
    for (const std::string& line : lines) {
        bytes += encodeToCodePage(line, codePage);
        bytes += "\r\n";
    }
    return bytes;
}

namespace {

namespace fs = std::filesystem;

// A name beside the target that no other file has, so the target is replaced in one rename.
int createTemporaryBeside(SaveFileSystem& files, const fs::path& target, mode_t mode,
                          std::string& temporaryPath) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = ".";
        name += target.filename().string();
        name += ".calvane-";
        name += std::to_string(random());
        temporaryPath = (target.parent_path() / name).string();
        const int fd = files.createNew(temporaryPath, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool writeAll(SaveFileSystem& files, int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = files.write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        // A write that takes nothing would never finish; a full disk may answer so.
        if (written <= 0)
            return false;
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
    SaveFileSystem& files = saveFileSystem();
    // A device or a pipe (/dev/null, /dev/stdout, a FIFO) is written in place: renaming a file
    // over it would replace the device itself.
    if (replacing && !S_ISREG(status.st_mode)) {
        const int fd = files.openExisting(target.string());
        if (fd < 0)
            throw TableError(cannotCreateFileMessage(shownPath, errno));
        const bool written = writeAll(files, fd, bytes);
        if (files.close(fd) != 0 || !written)
            throw TableError(writeErrorMessage());
        return;
    }
    std::string temporaryPath;
    // A replacement starts private, so that it is never more open than the file it replaces,
    // even where the old permissions cannot be given back (a FAT drive, say).
    const int fd = createTemporaryBeside(files, target, replacing ? 0600 : 0666, temporaryPath);
    if (fd < 0)
        throw TableError(cannotCreateFileMessage(shownPath, errno));
    if (replacing) {
        // Both are best effort: only the owner or root may hand the file back to its owner, and
        // the mode goes last since a change of owner may clear some of its bits.
        files.changeOwner(fd, status.st_uid, status.st_gid);
        files.changeMode(fd, status.st_mode & 07777);
    }
    const bool written = writeAll(files, fd, bytes) && files.sync(fd) == 0;
    if (files.close(fd) != 0 || !written) {
        files.remove(temporaryPath);
        throw TableError(writeErrorMessage());
    }
    if (files.rename(temporaryPath, target.string()) != 0) {
        const int error = errno;
        files.remove(temporaryPath);
        throw TableError(cannotCreateFileMessage(shownPath, error));
    }
}

} // namespace calvane
