#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace calvane {

// The file-system calls that saving the summary makes, gathered in one place so that tests can
// make each of them fail in turn. Every call returns what its POSIX namesake returns and leaves
// errno set on failure; the real ones are the defaults, so a test overrides only what it breaks.
class SaveFileSystem {
  public:
    virtual ~SaveFileSystem() = default;

    // open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode)
    virtual int createNew(const std::string& path, mode_t mode);
    // open(path, flags | O_NOCTTY | O_CLOEXEC): a file that is written in place
    virtual int openExisting(const std::string& path, int flags);
    // pread(fd, data, size, offset)
    virtual ssize_t readAt(int fd, void* data, std::size_t size, off_t offset);
    virtual ssize_t write(int fd, const void* data, std::size_t size);
    // flock(fd, LOCK_EX | LOCK_NB): EWOULDBLOCK, without waiting, when another holds the lock
    virtual int lock(int fd);
    // fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size): the blocks for size bytes, the size unchanged
    virtual int reserve(int fd, off_t size);
    // ftruncate(fd, size)
    virtual int truncate(int fd, off_t size);
    virtual int sync(int fd);
    // sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE): starts writing the file's changed pages
    // to the disk without waiting for them
    virtual int startWriteback(int fd);
    virtual int close(int fd);
    virtual int changeMode(int fd, mode_t mode);
    virtual int changeOwner(int fd, uid_t owner, gid_t group);
    // futimens(fd, times): the access and modification times
    virtual int setTimes(int fd, const struct timespec times[2]);
    // listxattr(path, ...) and getxattr(path, name, ...) into a string, sized as needed: 0 or -1
    virtual int listAttributes(const std::string& path, std::string& names);
    virtual int getAttribute(const std::string& path, const char* name, std::string& value);
    // fsetxattr(fd, name, value, 0)
    virtual int setAttribute(int fd, const char* name, const std::string& value);
    virtual int rename(const std::string& from, const std::string& to);
    virtual int remove(const std::string& path);
};

// The file system that saving goes through: the real one unless a test has put another in place.
SaveFileSystem& saveFileSystem();

// Puts a file system in place for its own lifetime. Meant for tests: a save running on another
// thread at the same time may see either.
class ScopedSaveFileSystem {
  public:
    explicit ScopedSaveFileSystem(SaveFileSystem& replacement);
    ~ScopedSaveFileSystem();
    ScopedSaveFileSystem(const ScopedSaveFileSystem&) = delete;
    ScopedSaveFileSystem& operator=(const ScopedSaveFileSystem&) = delete;

  private:
    SaveFileSystem* m_previous;
};

} // namespace calvane
