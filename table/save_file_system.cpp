/*
 * Passes file operations to the system calls, leaving their results and errno to the caller.
 * Callers reach the object in use through saveFileSystem(), and a ScopedSaveFileSystem swaps
 * another in for its lifetime.
 */
#include "save_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace calvane {

namespace {

SaveFileSystem realFileSystem;
std::atomic<SaveFileSystem*> current{&realFileSystem};

} // namespace

// O_EXCL makes this fail with EEXIST where anything has the name, even a dangling symbolic link.
int SaveFileSystem::createNew(const std::string& path, mode_t mode) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
}

// Without O_TRUNC the old contents stay until written over.
int SaveFileSystem::openExisting(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
}

// May write fewer bytes than asked; the caller goes on with the rest.
ssize_t SaveFileSystem::write(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}

int SaveFileSystem::sync(int fd) {
    return ::fsync(fd);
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

int SaveFileSystem::rename(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str());
}

int SaveFileSystem::remove(const std::string& path) {
    return ::unlink(path.c_str());
}

SaveFileSystem& saveFileSystem() {
    return *current.load();
}

// Only the address is kept, so the replacement must outlive the scope; nested scopes must end in
// reverse order.
ScopedSaveFileSystem::ScopedSaveFileSystem(SaveFileSystem& replacement)
    : m_previous(current.exchange(&replacement)) {}

ScopedSaveFileSystem::~ScopedSaveFileSystem() {
    current.store(m_previous);
}

} // namespace calvane
