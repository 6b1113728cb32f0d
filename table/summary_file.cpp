#include "summary_file.h"

#include "descriptor_path.h"
#include "save_file_system.h"
#include "table_error.h"
#include "temporary_file_guard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>

namespace calvane {

namespace {

namespace fs = std::filesystem;

bool unsupported(int error) {
    return error == ENOTSUP || error == EOPNOTSUPP;
}

// The longest start of name that fits in bytes without cutting a UTF-8 sequence in two.
std::string_view shortened(std::string_view name, std::size_t bytes) {
    if (name.size() <= bytes)
        return name;
    while (bytes > 0 && (static_cast<unsigned char>(name[bytes]) & 0xC0) == 0x80)
        --bytes;
    return name.substr(0, bytes);
}

// A name beside the target that no other file has, so the target is replaced in one rename:
// ".NAME.calvane-XXXXXXXX", with NAME shortened where the whole would be too long a file name.
int createTemporaryBeside(SaveFileSystem& files, const fs::path& target, mode_t mode,
                          std::string& temporaryPath) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".calvane-%08x", static_cast<unsigned>(random()));
        std::string name = ".";
        name += shortened(target.filename().string(), NAME_MAX - name.size() - std::strlen(suffix));
        name += suffix;
        temporaryPath = (target.parent_path() / name).string();
        const int fd = files.createNew(temporaryPath, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// False with errno set when not every byte could be written.
bool writeAll(SaveFileSystem& files, int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = files.write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        // A write that takes nothing would never finish; a full disk may answer so.
        if (written == 0)
            errno = ENOSPC;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool writeAll(SaveFileSystem& files, int fd, const SummaryFileBytes& bytes) {
    return bytes.writeEach([&](std::string_view block) { return writeAll(files, fd, block); });
}

// A reader at the other end of a pipe that stops early (head, a closed viewer) has taken what it
// wanted: that is no failure of the save.
bool writtenToStream(SaveFileSystem& files, int fd, const SummaryFileBytes& bytes) {
    return writeAll(files, fd, bytes) || errno == EPIPE;
}

// The descriptor is the caller's: it is written where it stands, appending if it was opened so,
// and left open.
void writeThroughDescriptor(SaveFileSystem& files, int fd, const SummaryFileBytes& bytes,
                            const std::string& shownPath) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY)
        throw TableError(cannotCreateFileMessage(shownPath, flags < 0 ? errno : EBADF));
    if (!writtenToStream(files, fd, bytes))
        throw TableError(writeErrorMessage());
}

// The file a path stands for once its symbolic links are followed, as creating it through the
// path would follow them: a dangling link gives the file its target names.
std::optional<fs::path> followLinks(fs::path path, int& error) {
    for (int links = 0; links < 40; ++links) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        std::error_code readError;
        const fs::path target = fs::read_symlink(path, readError);
        if (readError) {
            error = readError.value();
            return std::nullopt;
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    error = ELOOP;
    return std::nullopt;
}

// The replacement takes the extended attributes of the file it replaces, its access control list
// among them, so it is no more open than the old file and keeps what the user set on it. A file
// system that cannot hold them is no reason to fail; any other refusal is. Returns 0 or the error.
int copyAttributes(SaveFileSystem& files, const std::string& from, int to) {
    std::string names;
    if (files.listAttributes(from, names) != 0)
        return unsupported(errno) ? 0 : errno;
    for (std::size_t start = 0; start < names.size();) {
        const std::string name = names.c_str() + start;
        start += name.size() + 1;
        std::string value;
        if (files.getAttribute(from, name.c_str(), value) != 0) {
            if (errno == ENODATA) // removed since it was listed
                continue;
            return errno;
        }
        if (files.setAttribute(to, name.c_str(), value) != 0 && !unsupported(errno))
            return errno;
    }
    return 0;
}

// Writes the file where it stands, keeping its identity: devices and pipes, files with other
// names (hard links), and files whose folder takes no replacement. The space for the new content
// of a regular file is reserved before its old content is overwritten, so a full disk or a quota
// fails the save with the file still as it was; only a fault of the disk itself can leave a mix.
void writeInPlace(SaveFileSystem& files, const fs::path& target, const SummaryFileBytes& bytes,
                  const std::string& shownPath, bool regular) {
    const int fd = files.openExisting(target.string());
    if (fd < 0)
        throw TableError(cannotCreateFileMessage(shownPath, errno));
    bool written = false;
    if (!regular) {
        written = writtenToStream(files, fd, bytes);
    } else {
        const auto size = static_cast<off_t>(bytes.size());
        written = (files.reserve(fd, size) == 0 || unsupported(errno)) &&
                  writeAll(files, fd, bytes) && files.truncate(fd, size) == 0 &&
                  files.sync(fd) == 0;
    }
    if (files.close(fd) != 0 || !written)
        throw TableError(writeErrorMessage());
}

// The folder refuses a new file or a rename, although the file itself may be writable.
bool folderRefuses(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}
// The target is a mount point of its own (a bind-mounted file): nothing can be renamed over it.
bool cannotBeRenamedOver(int error) {
    return error == EXDEV || error == EBUSY;
}

// Writes the summary beside the target and renames it over the target in one step. Returns false,
// with nothing changed, when the target exists and only writing it in place can work.
bool replaceAtomically(SaveFileSystem& files, const fs::path& target, const SummaryFileBytes& bytes,
                       const struct stat* old, const std::string& shownPath) {
    std::string temporaryPath;
    // A replacement starts private, so that it is never more open than the file it replaces,
    // even where the old permissions cannot be given back (a FAT drive, say).
    const int fd = createTemporaryBeside(files, target, old ? 0600 : 0666, temporaryPath);
    if (fd < 0) {
        if (old && folderRefuses(errno))
            return false;
        throw TableError(cannotCreateFileMessage(shownPath, errno));
    }
    TemporaryFileGuard guard(temporaryPath);
    const auto fail = [&](const std::string& message) {
        files.remove(temporaryPath);
        throw TableError(message);
    };
    if (old) {
        // Owner and mode are best effort: only the owner or root may hand the file back to its
        // owner. The mode goes last, since a change of owner may clear some of its bits and it
        // must agree with the access control list copied before it.
        files.changeOwner(fd, old->st_uid, old->st_gid);
        if (const int error = copyAttributes(files, target.string(), fd); error != 0) {
            files.close(fd);
            fail(cannotCreateFileMessage(shownPath, error));
        }
        files.changeMode(fd, old->st_mode & 07777);
    }
    const bool written = writeAll(files, fd, bytes) && files.sync(fd) == 0;
    if (files.close(fd) != 0 || !written)
        fail(writeErrorMessage());
    if (files.rename(temporaryPath, target.string()) != 0) {
        const int error = errno;
        if (old && cannotBeRenamedOver(error)) {
            files.remove(temporaryPath);
            return false;
        }
        fail(cannotCreateFileMessage(shownPath, error));
    }
    guard.release();
    return true;
}

} // namespace

void SaveToFile(const FieldList& lines, const std::string& path, CodePage codePage) {
    const std::string shownPath = fullPath(path);
    const SummaryFileBytes bytes(lines, codePage);
    SaveFileSystem& files = saveFileSystem();
    if (const std::optional<int> fd = descriptorNamedBy(path)) {
        writeThroughDescriptor(files, *fd, bytes, shownPath);
        return;
    }
    std::error_code noFolder; // a current folder that was removed: the path is used as given
    fs::path absolute = fs::absolute(path, noFolder);
    if (noFolder)
        absolute = path;
    int linkError = 0;
    const std::optional<fs::path> target = followLinks(absolute, linkError);
    if (!target)
        throw TableError(cannotCreateFileMessage(shownPath, linkError));

    struct stat status {};
    const bool replacing = ::stat(target->c_str(), &status) == 0;
    if (replacing && S_ISDIR(status.st_mode))
        throw TableError(cannotCreateFileMessage(shownPath, EISDIR));
    // A file the user may not write stays as it is, although its folder would allow a rename.
    if (replacing && ::access(target->c_str(), W_OK) != 0)
        throw TableError(cannotCreateFileMessage(shownPath, errno));
    // Renaming a file over a device (/dev/null) or a pipe would replace the device itself, and
    // over a file with other names would part it from them.
    if (replacing && (!S_ISREG(status.st_mode) || status.st_nlink > 1)) {
        writeInPlace(files, *target, bytes, shownPath, S_ISREG(status.st_mode));
        return;
    }
    if (!replaceAtomically(files, *target, bytes, replacing ? &status : nullptr, shownPath))
        writeInPlace(files, *target, bytes, shownPath, true);
}

} // namespace calvane
