/*
 * Forwards a save's file-system steps to the system calls, leaving errno for the caller to read.
 * Callers reach them through saveFileSystem(), which loads an atomic pointer to the real object
 * unless a ScopedSaveFileSystem has swapped in another. Interrupted or partial calls are not
 * retried here; only the attribute reads loop, when the data outgrows its buffer.
 */
#include "table/save/posix/save_file_system.h"

#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace calvane {

namespace {

SaveFileSystem realFileSystem;
std::atomic<SaveFileSystem*> current{&realFileSystem};

} // namespace

int SaveFileSystem::createNew(const std::string& path, mode_t mode) {
    // O_EXCL fails with EEXIST when the name is taken, even by a dangling link;
    // createTemporaryFile relies on this to try other digits.
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
}

int SaveFileSystem::openExisting(const std::string& path, int flags) {
    // No mode is passed, so flags must not hold O_CREAT.
    return ::open(path.c_str(), flags | O_NOCTTY | O_CLOEXEC);
}

ssize_t SaveFileSystem::readAt(int fd, void* data, std::size_t size, off_t offset) {
    return ::pread(fd, data, size, offset);
}

ssize_t SaveFileSystem::write(int fd, const void* data, std::size_t size) {
    // May take fewer bytes than asked: writeAll advances by the count returned and calls again.
    return ::write(fd, data, size);
}

int SaveFileSystem::lock(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB);
}

int SaveFileSystem::reserve(int fd, off_t size) {
    return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size);
}

int SaveFileSystem::truncate(int fd, off_t size) {
    return ::ftruncate(fd, size);
}

int SaveFileSystem::sync(int fd) {
    return ::fsync(fd);
}

int SaveFileSystem::startWriteback(int fd) {
    return ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

int SaveFileSystem::close(int fd) {
    return ::close(fd);
}

int SaveFileSystem::changeMode(int fd, mode_t mode) {
    return ::fchmod(fd, mode);
}

int SaveFileSystem::changeOwner(int fd, uid_t owner, gid_t group) {
    return ::fchown(fd, owner, group);
}

int SaveFileSystem::setTimes(int fd, const struct timespec times[2]) {
    return ::futimens(fd, times);
}

namespace {

// Calls read(buffer, size) with a buffer that grows until what it reads fits, as attributes may
// change between asking for their size and reading them.
template <typename Read> int readGrowing(std::string& into, Read read) {
    for (;;) {
        const ssize_t needed = read(nullptr, 0);
        if (needed < 0)
            return -1;
        into.resize(static_cast<std::size_t>(needed));
        const ssize_t got = read(into.data(), into.size());
        if (got >= 0) {
            // The data may have shrunk since it was measured: sized for 20 bytes but read as 12,
            // the string is cut to 12.
            into.resize(static_cast<std::size_t>(got));
            return 0;
        }
        // ERANGE means the data grew in between, so its size is asked again; other errors end the
        // loop.
        if (errno != ERANGE)
            return -1;
    }
}

} // namespace

int SaveFileSystem::listAttributes(const std::string& path, std::string& names) {
    return readGrowing(names, [&](char* buffer, std::size_t size) {
        return ::listxattr(path.c_str(), buffer, size);
    });
}

int SaveFileSystem::getAttribute(const std::string& path, const char* name, std::string& value) {
    return readGrowing(value, [&](char* buffer, std::size_t size) {
        return ::getxattr(path.c_str(), name, buffer, size);
    });
}

int SaveFileSystem::setAttribute(int fd, const char* name, const std::string& value) {
    // Flags of 0 create the attribute or replace one already there.
    return ::fsetxattr(fd, name, value.data(), value.size(), 0);
}

int SaveFileSystem::rename(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str());
}

int SaveFileSystem::remove(const std::string& path) {
    return ::unlink(path.c_str());
}

SaveFileSystem& saveFileSystem() {
    return *current.load();
}

// Keeping the earlier pointer lets scopes nest, provided they end in the reverse order of their
// creation.
ScopedSaveFileSystem::ScopedSaveFileSystem(SaveFileSystem& replacement)
    : m_previous(current.exchange(&replacement)) {}

ScopedSaveFileSystem::~ScopedSaveFileSystem() {
    current.store(m_previous);
}

} // namespace calvane
