#include "table/save/summary_file.h"

#include "table/core/table_error.h"
#include "table/save/posix/descriptor_path.h"
#include "table/save/posix/in_place_save.h"
#include "table/save/posix/save_file_system.h"
#include "table/save/posix/save_steps.h"
#include "table/save/posix/temporary_file_guard.h"
#include "table/summary/summary_file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

namespace calvane {

namespace {

namespace fs = std::filesystem;

// The descriptor is the caller's: it is written where it stands, appending if it was opened so,
// and left open.
void writeThroughDescriptor(SaveFileSystem& files, int fd, const SummaryFileBytes& bytes,
                            const std::string& shownPath, const SaveRules& rules) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY)
        throw TableError(cannotCreateFileMessage(shownPath, flags < 0 ? errno : EBADF));
    if (descriptorIsInput(fd, rules))
        throw TableError(sameFileAsInputMessage(shownPath));
    if (!writtenToStream(files, fd, bytes, rules.cancel, rules.readerMayStopEarly)) {
        if (errno == cancelledError)
            throwCancelled();
        throw TableError(writeErrorMessage(shownPath, errno));
    }
}

// Where a path leads once its symbolic links are followed, as creating a file through it would
// follow them: a dangling link gives the file its target names. A link to one of the system's
// names for an open descriptor (/dev/stdout) leads to that descriptor, as the name itself does.
struct Destination {
    std::optional<int> descriptor;
    fs::path file;
};

Destination followLinks(fs::path path, const std::string& shownPath) {
    for (int links = 0; links < 40; ++links) {
        if (const std::optional<int> fd = descriptorNamedBy(path.string()))
            return {fd, {}};
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return {std::nullopt, path};
        std::error_code readError;
        const fs::path target = fs::read_symlink(path, readError);
        if (readError)
            throw TableError(cannotCreateFileMessage(shownPath, readError.value()));
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    throw TableError(cannotCreateFileMessage(shownPath, ELOOP));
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

// Nothing can be renamed over the target: a mount point of its own (a bind-mounted file), or a
// file of another user in a folder with the sticky bit (/tmp).
bool cannotBeRenamedOver(int error) {
    return error == EXDEV || error == EBUSY || error == EPERM;
}

// Writes the summary beside the target and renames it over the target in one step. Returns false,
// with nothing changed, when the target exists and only writing it in place can work.
bool replaceAtomically(SaveFileSystem& files, const fs::path& target, const SummaryFileBytes& bytes,
                       const struct stat* old, const std::string& shownPath,
                       const SaveRules& rules) {
    std::string temporaryPath;
    // A replacement starts private, so that it is never more open than the file it replaces,
    // even where the old permissions cannot be given back (a FAT drive, say).
    const int fd = createTemporaryFile(files, target.parent_path(), target.filename(),
                                       old ? 0600 : 0666, temporaryPath);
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
    const bool written = writeAll(files, fd, bytes, rules.cancel) && files.sync(fd) == 0;
    int writeError = written ? 0 : errno;
    if (files.close(fd) != 0 && writeError == 0)
        writeError = errno;
    if (writeError == cancelledError) {
        files.remove(temporaryPath);
        throwCancelled();
    }
    if (writeError != 0)
        fail(writeErrorMessage(shownPath, writeError));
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

bool descriptorIsInput(int fd, const SaveRules& rules) {
    struct stat status {};
    // Only a regular file can be overwritten: a terminal that is both standard input and
    // standard output is no table replaced by its summary.
    return rules.input && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
           *rules.input == FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                                        static_cast<std::uint64_t>(status.st_ino)};
}

void SaveToFile(const SummaryFileBytes& bytes, const std::string& path, const SaveRules& rules) {
    const std::string shownPath = fullPath(path);
    SaveFileSystem& files = saveFileSystem();
    // The path is used as given, relative to the current folder, so a current folder deeper than
    // the longest absolute path still takes the summary.
    const Destination destination = followLinks(path, shownPath);
    if (destination.descriptor) {
        writeThroughDescriptor(files, *destination.descriptor, bytes, shownPath, rules);
        return;
    }
    const fs::path& target = destination.file;

    struct stat status {};
    const bool replacing = ::stat(target.c_str(), &status) == 0;
    if (replacing && S_ISDIR(status.st_mode))
        throw TableError(cannotCreateFileMessage(shownPath, EISDIR));
    // Whatever name leads to it, the table being summarised is never replaced by its summary.
    if (replacing && rules.input &&
        *rules.input == FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                                     static_cast<std::uint64_t>(status.st_ino)})
        throw TableError(sameFileAsInputMessage(shownPath));
    // A file the user may not write stays as it is, although its folder would allow a rename.
    if (replacing && ::access(target.c_str(), W_OK) != 0)
        throw TableError(cannotCreateFileMessage(shownPath, errno));
    // Renaming a file over a device (/dev/null) or a pipe would replace the device itself.
    if (replacing && !S_ISREG(status.st_mode)) {
        writeToDevice(files, target, bytes, shownPath, S_ISFIFO(status.st_mode), rules);
        return;
    }
    // Renaming over a file with other names would part it from them.
    if (replacing && status.st_nlink > 1) {
        overwriteInPlace(files, target, bytes, shownPath, rules);
        return;
    }
    if (!replaceAtomically(files, target, bytes, replacing ? &status : nullptr, shownPath, rules))
        overwriteInPlace(files, target, bytes, shownPath, rules);
}

} // namespace calvane
