#include "table/save/posix/in_place_save.h"

#include "table/core/table_error.h"
#include "table/save/posix/deferred_interruptions.h"
#include "table/save/posix/save_steps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string_view>
#include <system_error>
#include <thread>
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
// set on failure, and when the source ends early (it was shortened meanwhile); readFailed, when
// given, then tells whether reading the source failed rather than writing.
bool copyContent(SaveFileSystem& files, int from, int to, off_t size,
                 const std::atomic<bool>* cancel = nullptr, bool* readFailed = nullptr) {
    constexpr std::size_t blockSize = 1 << 20;
    const auto block = std::make_unique<char[]>(blockSize);
    for (off_t done = 0; done < size;) {
        const auto wanted = static_cast<std::size_t>(std::min<off_t>(size - done, blockSize));
        const ssize_t got = files.readAt(from, block.get(), wanted, done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0)
            errno = EIO;
        if (readFailed)
            *readFailed = got <= 0;
        if (got <= 0 || !writeAll(files, to, std::string_view(block.get(), got), cancel))
            return false;
        done += got;
    }
    return true;
}

// The temporary folder that a copy of the old content goes to when the file's own folder takes
// no new file: the first of TMPDIR, TMP, TEMP and TEMPDIR that is set, as the C++ library
// looks for it, or /tmp. Whether it exists is for creating the copy to tell.
fs::path temporaryFolder() {
    for (const char* name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"})
        if (const char* value = std::getenv(name); value && *value)
            return value;
    return "/tmp";
}

// The whole old content of the file, copied where a failure can find it again. Removed with the
// object unless kept.
class Backup {
  public:
    // Throws TableError, with the file untouched, when no whole copy can be made; RunCancelled
    // when cancel is set meanwhile.
    Backup(SaveFileSystem& files, int target, const fs::path& targetPath, off_t size,
           const std::string& shownPath, const std::atomic<bool>* cancel)
        : m_files(files) {
        std::string temporaryPath;
        m_fd = createTemporaryFile(files, targetPath.parent_path(), targetPath.filename(), 0600,
                                   temporaryPath);
        if (m_fd < 0 && folderRefuses(errno)) {
            const int folderError = errno;
            const fs::path folder = temporaryFolder();
            m_fd = createTemporaryFile(files, folder, targetPath.filename(), 0600, temporaryPath);
            if (m_fd < 0)
                throw TableError(noRoomForOldContentMessage(shownPath, folderError,
                                                            fullPath(folder.string()), errno));
        }
        if (m_fd < 0)
            throw TableError(cannotCreateFileMessage(shownPath, errno));
        // Only a whole copy takes the backup's name: what SIGKILL may leave under it is always
        // the complete old content.
        bool readFailed = false;
        const bool copied =
            copyContent(files, target, m_fd, size, cancel, &readFailed) && files.sync(m_fd) == 0;
        const std::string backupPath = backupPathOf(temporaryPath);
        if (!copied || files.rename(temporaryPath, backupPath) != 0) {
            const int error = errno;
            files.close(m_fd);
            files.remove(temporaryPath);
            if (error == cancelledError)
                throwCancelled();
            // A failed write of the copy names the copy's file, which may be in another folder
            // than the target's (a full temporary folder).
            throw TableError(copied       ? cannotCreateFileMessage(shownPath, error)
                             : readFailed ? writeErrorMessage(shownPath, error)
                                          : writeErrorMessage(fullPath(temporaryPath), error));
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

// Whether rewriting a block of a file takes a new block, so that overwriting the file in place
// needs as much free space as the part rewritten: btrfs, bcachefs, ZFS and NILFS.
bool copiesOnWrite(int fd) {
    struct statfs status {};
    if (::fstatfs(fd, &status) != 0)
        return false;
    constexpr unsigned long btrfs = 0x9123683E;
    constexpr unsigned long bcachefs = 0xCA451A4E;
    constexpr unsigned long zfs = 0x2FC12FC1;
    constexpr unsigned long nilfs = 0x3434;
    const auto type = static_cast<unsigned long>(status.f_type) & 0xFFFFFFFFul;
    return type == btrfs || type == bcachefs || type == zfs || type == nilfs;
}

// Makes room for size bytes in the file, so that writing them cannot fail for want of space.
// Where writing in place takes new blocks, the file is emptied first (its whole old content is
// in the backup) and all its blocks are reserved anew: writing into reserved blocks then takes
// no other. 0, or -1 with errno set; a file system that cannot reserve is no failure.
int makeRoom(SaveFileSystem& files, int fd, off_t size, bool copyOnWrite) {
    if (copyOnWrite && files.truncate(fd, 0) != 0)
        return -1;
    if (files.reserve(fd, size) != 0 && !unsupported(errno))
        return -1;
    return 0;
}

// Puts the old content back, with the size and times the file had. False when it could not be,
// with errno set.
bool restore(SaveFileSystem& files, const fs::path& target, const Backup& backup,
             const struct stat& old, bool copyOnWrite) {
    Descriptor file(files, files.openExisting(target.string(), O_WRONLY));
    const struct timespec times[2] = {old.st_atim, old.st_mtim};
    return file.get() >= 0 && makeRoom(files, file.get(), old.st_size, copyOnWrite) == 0 &&
           copyContent(files, backup.fd(), file.get(), old.st_size) &&
           files.truncate(file.get(), old.st_size) == 0 && files.setTimes(file.get(), times) == 0 &&
           files.sync(file.get()) == 0 && file.close() == 0;
}

bool lockUnsupported(int error) {
    return error == ENOLCK || error == ENOSYS || unsupported(error);
}

// Takes the file's lock, waiting for another program that holds it: a run saving to the same
// file, or any program that uses flock. The wait is said once, and ends when cancel is set.
// False when the file system has no locks.
bool lockFile(SaveFileSystem& files, int fd, const std::string& shownPath, const SaveRules& rules) {
    // Often enough that a freed lock is taken at once to a user's eye.
    constexpr auto retry = std::chrono::milliseconds(20);
    bool told = false;
    for (;;) {
        if (files.lock(fd) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (lockUnsupported(errno))
            return false;
        if (errno != EWOULDBLOCK && errno != EAGAIN)
            throw TableError(cannotCreateFileMessage(shownPath, errno));
        if (!told && rules.waitingForLock)
            rules.waitingForLock(shownPath);
        told = true;
        if (rules.cancel && rules.cancel->load())
            throwCancelled();
        std::this_thread::sleep_for(retry);
    }
}

} // namespace

void overwriteInPlace(SaveFileSystem& files, const fs::path& target, const SummaryFileBytes& bytes,
                      const std::string& shownPath, const SaveRules& rules) {
    Descriptor file(files, files.openExisting(target.string(), O_RDWR));
    if (file.get() < 0)
        throw TableError(cannotCreateFileMessage(shownPath, errno));
    // Taken before signals are held back, so that a run waiting for another can still be
    // interrupted. A file system without locks is written unlocked.
    lockFile(files, file.get(), shownPath, rules);
    struct stat old {};
    if (::fstat(file.get(), &old) != 0)
        throw TableError(cannotCreateFileMessage(shownPath, errno));
    const bool copyOnWrite = copiesOnWrite(file.get());

    const DeferredInterruptions deferred;
    Backup backup(files, file.get(), target, old.st_size, shownPath, rules.cancel);
    const auto size = static_cast<off_t>(bytes.size());
    int error = 0;
    if (!copyOnWrite) {
        if (files.reserve(file.get(), size) != 0 && !unsupported(errno)) {
            // Nothing is overwritten yet: only the blocks reserved so far are given back.
            error = errno;
            const struct timespec times[2] = {old.st_atim, old.st_mtim};
            files.truncate(file.get(), old.st_size);
            files.setTimes(file.get(), times);
            throw TableError(writeErrorMessage(shownPath, error));
        }
    } else if (makeRoom(files, file.get(), size, true) != 0) {
        // The file was emptied: its old content comes back from the copy, which the space just
        // given up has room for.
        error = errno;
    }
    if (error == 0) {
        const bool written = writeAll(files, file.get(), bytes, rules.cancel) &&
                             files.truncate(file.get(), size) == 0 && files.sync(file.get()) == 0;
        error = written ? 0 : errno;
        if (file.close() == 0 && written)
            return;
        if (error == 0)
            error = errno;
    }
    file.close();
    if (!restore(files, target, backup, old, copyOnWrite)) {
        backup.keep();
        throw TableError(oldContentKeptMessage(shownPath, error, fullPath(backup.path())));
    }
    if (error == cancelledError)
        throwCancelled();
    throw TableError(writeErrorMessage(shownPath, error));
}

void writeToDevice(SaveFileSystem& files, const fs::path& target, const SummaryFileBytes& bytes,
                   const std::string& shownPath, bool isPipe, const SaveRules& rules) {
    // Opening a pipe for writing waits for a reader, unless asked not to.
    const bool failWithoutReader = isPipe && !rules.waitForPipeReader;
    Descriptor device(files, files.openExisting(target.string(),
                                                O_WRONLY | (failWithoutReader ? O_NONBLOCK : 0)));
    if (device.get() < 0 && errno == ENXIO && failWithoutReader)
        throw TableError(noPipeReaderMessage(shownPath));
    if (device.get() < 0)
        throw TableError(cannotCreateFileMessage(shownPath, errno));
    // Once a reader is there, the writes wait for it as they would have; a save that may be
    // cancelled keeps the pipe non-blocking and waits for it with poll, looking at the flag.
    if (failWithoutReader && !rules.cancel) {
        const int flags = ::fcntl(device.get(), F_GETFL);
        ::fcntl(device.get(), F_SETFL, flags & ~O_NONBLOCK);
    }
    const bool written =
        writtenToStream(files, device.get(), bytes, rules.cancel, rules.readerMayStopEarly);
    int error = written ? 0 : errno;
    if (device.close() != 0 && error == 0)
        error = errno;
    if (error == cancelledError)
        throwCancelled();
    if (error != 0)
        throw TableError(writeErrorMessage(shownPath, error));
}

} // namespace calvane
