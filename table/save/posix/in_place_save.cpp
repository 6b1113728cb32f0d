#include "table/save/posix/in_place_save.h"

#include "table/core/table_error.h"
#include "table/save/posix/deferred_interruptions.h"
#include "table/save/posix/save_steps.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>

namespace calvane {

namespace {

namespace fs = std::filesystem;

// Closes a descriptor on every path, unless closed on purpose before.
class Descriptor {
  public:
    Descriptor(SaveFileSystem& files, int fd) : m_files(files), m_fd(fd) {}
    ~Descriptor() { close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    // 0, or -1 with errno set when closing reported a failure.
    int close() {
        const int fd = std::exchange(m_fd, -1);
        return fd < 0 ? 0 : m_files.close(fd);
    }

  private:
    SaveFileSystem& m_files;
    int m_fd;
};

// Copies size bytes from the start of one file to the position of another. False with errno
// set on failure, and when the source ends early (it was shortened meanwhile).
bool copyContent(SaveFileSystem& files, int from, int to, off_t size) {
    constexpr std::size_t blockSize = 1 << 20;
    const auto block = std::make_unique<char[]>(blockSize);
    for (off_t done = 0; done < size;) {
        const auto wanted = static_cast<std::size_t>(std::min<off_t>(size - done, blockSize));
        const ssize_t got = files.readAt(from, block.get(), wanted, done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0)
            errno = EIO;
        if (got <= 0 || !writeAll(files, to, std::string_view(block.get(), got)))
            return false;
        done += got;
    }
    return true;
}

// The whole old content of the file, copied where a failure can find it again. Removed with the
// object unless kept.
class Backup {
  public:
    // Throws TableError, with the file untouched, when no whole copy can be made.
    Backup(SaveFileSystem& files, int target, const fs::path& targetPath, off_t size,
           const std::string& shownPath)
        : m_files(files) {
        std::string temporaryPath;
        m_fd = createTemporaryFile(files, targetPath.parent_path(), targetPath.filename(), 0600,
                                   temporaryPath);
        if (m_fd < 0 && folderRefuses(errno)) {
            std::error_code noTemporaryFolder;
            const fs::path folder = fs::temp_directory_path(noTemporaryFolder);
            if (!noTemporaryFolder)
                m_fd =
                    createTemporaryFile(files, folder, targetPath.filename(), 0600, temporaryPath);
        }
        if (m_fd < 0)
            throw TableError(cannotCreateFileMessage(shownPath, errno));
        // Only a whole copy takes the backup's name: what SIGKILL may leave under it is always
        // the complete old content.
        const bool copied = copyContent(files, target, m_fd, size) && files.sync(m_fd) == 0;
        const std::string backupPath = backupPathOf(temporaryPath);
        if (!copied || files.rename(temporaryPath, backupPath) != 0) {
            const int error = errno;
            files.close(m_fd);
            files.remove(temporaryPath);
            throw TableError(copied ? cannotCreateFileMessage(shownPath, error)
                                    : writeErrorMessage());
        }
        m_path = backupPath;
    }
    ~Backup() {
        m_files.close(m_fd);
        if (!m_kept)
            m_files.remove(m_path);
    }
    Backup(const Backup&) = delete;
    Backup& operator=(const Backup&) = delete;

    int fd() const { return m_fd; }
    const std::string& path() const { return m_path; }
    // The copy stays: it is the only whole old content left.
    void keep() { m_kept = true; }

  private:
    SaveFileSystem& m_files;
    int m_fd = -1;
    std::string m_path;
    bool m_kept = false;
};

// Puts the old content back, with the size and times the file had. False when it could not be.
bool restore(SaveFileSystem& files, const fs::path& target, const Backup& backup,
             const struct stat& old) {
    Descriptor file(files, files.openExisting(target.string(), O_WRONLY));
    const struct timespec times[2] = {old.st_atim, old.st_mtim};
    return file.get() >= 0 && copyContent(files, backup.fd(), file.get(), old.st_size) &&
           files.truncate(file.get(), old.st_size) == 0 && files.setTimes(file.get(), times) == 0 &&
           files.sync(file.get()) == 0 && file.close() == 0;
}

bool lockUnsupported(int error) {
    return error == ENOLCK || error == ENOSYS || unsupported(error);
}

} // namespace

void overwriteInPlace(SaveFileSystem& files, const fs::path& target, const SummaryFileBytes& bytes,
                      const std::string& shownPath) {
    Descriptor file(files, files.openExisting(target.string(), O_RDWR));
    if (file.get() < 0)
        throw TableError(cannotCreateFileMessage(shownPath, errno));
    // Taken before signals are held back, so that a run waiting for another can still be
    // interrupted. A file system without locks is written unlocked.
    while (files.lock(file.get()) != 0) {
        if (errno == EINTR)
            continue;
        if (lockUnsupported(errno))
            break;
        throw TableError(cannotCreateFileMessage(shownPath, errno));
    }
    struct stat old {};
    if (::fstat(file.get(), &old) != 0)
        throw TableError(cannotCreateFileMessage(shownPath, errno));

    const DeferredInterruptions deferred;
    Backup backup(files, file.get(), target, old.st_size, shownPath);
    const auto size = static_cast<off_t>(bytes.size());
    if (files.reserve(file.get(), size) != 0 && !unsupported(errno)) {
        // Nothing is overwritten yet: only the blocks reserved so far are given back.
        const struct timespec times[2] = {old.st_atim, old.st_mtim};
        files.truncate(file.get(), old.st_size);
        files.setTimes(file.get(), times);
        throw TableError(writeErrorMessage());
    }
    const bool written = writeAll(files, file.get(), bytes) &&
                         files.truncate(file.get(), size) == 0 && files.sync(file.get()) == 0;
    if (file.close() == 0 && written)
        return;
    if (!restore(files, target, backup, old)) {
        backup.keep();
        throw TableError(oldContentKeptMessage(shownPath, fullPath(backup.path())));
    }
    throw TableError(writeErrorMessage());
}

void writeToDevice(SaveFileSystem& files, const fs::path& target, const SummaryFileBytes& bytes,
                   const std::string& shownPath, bool failWithoutReader) {
    // Opening a pipe for writing waits for a reader, unless asked not to.
    Descriptor device(files, files.openExisting(target.string(),
                                                O_WRONLY | (failWithoutReader ? O_NONBLOCK : 0)));
    if (device.get() < 0 && errno == ENXIO && failWithoutReader)
        throw TableError(noPipeReaderMessage(shownPath));
    if (device.get() < 0)
        throw TableError(cannotCreateFileMessage(shownPath, errno));
    // Once a reader is there, the writes wait for it as they would have.
    if (failWithoutReader) {
        const int flags = ::fcntl(device.get(), F_GETFL);
        ::fcntl(device.get(), F_SETFL, flags & ~O_NONBLOCK);
    }
    const bool written = writtenToStream(files, device.get(), bytes);
    if (device.close() != 0 || !written)
        throw TableError(writeErrorMessage());
}

} // namespace calvane
