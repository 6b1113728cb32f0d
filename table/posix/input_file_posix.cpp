/*
 * Opens, waits for and reads files through POSIX descriptors. InputFile owns its descriptor and
 * closes it; the free functions leave the one they are given open. Waits and reads that a signal
 * interrupts are made again, so a signal does not look like a failure.
 */
#include "table/text/input_file.h"

#include "table/core/run_cancelled.h"
#include "table/core/table_error.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace calvane {

InputFile::InputFile(const std::string& path, const std::string& shownPath)
    : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (m_fd < 0)
        throw TableError(cannotOpenFileMessage(shownPath, errno));
    struct stat status {};
    // open() accepts a directory for reading, so it is refused here. The close is by hand because
    // a constructor that throws runs no destructor.
    if (::fstat(m_fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(m_fd);
        throw TableError(cannotOpenFileMessage(shownPath, EISDIR));
    }
}

InputFile::~InputFile() {
    ::close(m_fd);
}

int duplicateDescriptor(int fd) {
    return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

void waitUntilReadable(int fd, const std::atomic<bool>& cancel) {
    constexpr int pollMilliseconds = 20;
    pollfd watched{fd, POLLIN, 0};
    for (;;) {
        if (cancel.load(std::memory_order_relaxed))
            throw RunCancelled();
        // The timeout bounds how long a cancellation goes unnoticed while no data comes.
        const int ready = ::poll(&watched, 1, pollMilliseconds);
        // Errors other than EINTR return too, so a return does not promise data.
        if (ready > 0 || (ready < 0 && errno != EINTR))
            return;
    }
}

std::ptrdiff_t readDescriptor(int fd, char* room, std::size_t maxBytes) {
    for (;;) {
        const ssize_t count = ::read(fd, room, maxBytes);
        if (count >= 0 || errno != EINTR)
            return count;
    }
}

int standardInputDescriptor() {
    return STDIN_FILENO;
}

std::optional<FileRest> regularFileRest(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    const off_t position = ::lseek(fd, 0, SEEK_CUR);
    // Past the end, the unsigned rest would wrap: size 100 and position 120 would give nearly 2^64
    // bytes.
    if (position < 0 || position > status.st_size)
        return std::nullopt;
    return FileRest{static_cast<std::uint64_t>(position),
                    static_cast<std::uint64_t>(status.st_size - position)};
}

// pread leaves the descriptor's position alone, so reads at different offsets do not disturb each
// other. It may give fewer bytes than asked for, and gives 0 at the end.
std::size_t readFileAt(int fd, char* into, std::size_t count, std::uint64_t offset,
                       const std::string& shownPath) {
    for (;;) {
        const ssize_t read = ::pread(fd, into, count, static_cast<off_t>(offset));
        if (read >= 0)
            return static_cast<std::size_t>(read);
        if (errno != EINTR)
            throw TableError(cannotReadFileMessage(shownPath, errno));
    }
}

} // namespace calvane
