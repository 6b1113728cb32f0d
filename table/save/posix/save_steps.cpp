#include "table/save/posix/save_steps.h"

#include "table/core/run_cancelled.h"

#include <poll.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>

namespace calvane {

namespace {

constexpr std::string_view temporaryTag = ".calvane-";
constexpr std::string_view backupTag = ".calvane-ancien-";

// The longest start of name that fits in bytes without cutting a UTF-8 sequence in two.
std::string_view shortened(std::string_view name, std::size_t bytes) {
    if (name.size() <= bytes)
        return name;
    while (bytes > 0 && (static_cast<unsigned char>(name[bytes]) & 0xC0) == 0x80)
        --bytes;
    return name.substr(0, bytes);
}

} // namespace

bool unsupported(int error) {
    return error == ENOTSUP || error == EOPNOTSUPP;
}

bool folderRefuses(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

int createTemporaryFile(SaveFileSystem& files, const std::filesystem::path& folder,
                        const std::filesystem::path& name, mode_t mode, std::string& path) {
    // Room for the longer backup name too, so a temporary file can always be renamed to it.
    constexpr std::size_t randomDigits = 8;
    const std::size_t room = NAME_MAX - 1 - backupTag.size() - randomDigits;
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char digits[randomDigits + 1];
        std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(random()));
        std::string fileName = ".";
        fileName += shortened(name.string(), room);
        fileName += temporaryTag;
        fileName += digits;
        path = (folder / fileName).string();
        const int fd = files.createNew(path, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

std::string backupPathOf(const std::string& temporaryPath) {
    std::string backup = temporaryPath;
    backup.replace(backup.rfind(temporaryTag), temporaryTag.size(), backupTag);
    return backup;
}

void throwCancelled() {
    throw RunCancelled{};
}

bool waitUntilWritable(int fd, const std::atomic<bool>* cancel) {
    // A tenth of a second between looks at the cancel flag: soon enough for a user who waits.
    constexpr int cancelCheckMilliseconds = 100;
    for (;;) {
        if (cancel && cancel->load()) {
            errno = cancelledError;
            return false;
        }
        struct pollfd wanted {};
        wanted.fd = fd;
        wanted.events = POLLOUT;
        const int ready = ::poll(&wanted, 1, cancel ? cancelCheckMilliseconds : -1);
        if (ready < 0 && errno != EINTR)
            return false;
        // An error or a hang-up shows in the next write, with its own errno.
        if (ready > 0)
            return true;
    }
}

bool writeAll(SaveFileSystem& files, int fd, std::string_view bytes,
              const std::atomic<bool>* cancel) {
    while (!bytes.empty()) {
        if (cancel && cancel->load()) {
            errno = cancelledError;
            return false;
        }
        const ssize_t written = files.write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        // A non-blocking pipe whose reader is slower than we are: not an error, a wait.
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitUntilWritable(fd, cancel))
                return false;
            continue;
        }
        // A write that takes nothing would never finish; a full disk may answer so.
        if (written == 0)
            errno = ENOSPC;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool writeAll(SaveFileSystem& files, int fd, const SummaryFileBytes& bytes,
              const std::atomic<bool>* cancel) {
    // Each megabyte is handed to the disk as soon as it is written, while the next ones are
    // made: the sync that ends a save then waits for the last of them only. A hint, whose
    // failure (a pipe has no pages to write) changes nothing.
    constexpr std::size_t writebackBytes = std::size_t{1} << 20;
    std::size_t notHandedOn = 0;
    return bytes.writeEach([&](std::string_view block) {
        if (!writeAll(files, fd, block, cancel))
            return false;
        notHandedOn += block.size();
        if (notHandedOn >= writebackBytes) {
            const int error = errno;
            files.startWriteback(fd);
            errno = error;
            notHandedOn = 0;
        }
        return true;
    });
}

bool writtenToStream(SaveFileSystem& files, int fd, const SummaryFileBytes& bytes,
                     const std::atomic<bool>* cancel, bool readerMayStopEarly) {
    return writeAll(files, fd, bytes, cancel) || (readerMayStopEarly && errno == EPIPE);
}

} // namespace calvane
