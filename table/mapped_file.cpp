#include "mapped_file.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <mutex>

namespace calvane {

namespace {

const auto pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));

// The mappings being read, for the SIGBUS handler, which may only look at lock-free atomics.
struct WatchedMapping {
    std::atomic<char*> base{nullptr};
    std::atomic<std::size_t> size{0};
    std::atomic<bool> cut{false};
};
std::array<WatchedMapping, 16> watched;
std::mutex watchedSlots;
struct sigaction earlierBusErrorAction {};

// A read past the end of a shortened file: zero-filled pages take the place of those that are
// gone, from the one that faulted to the end of the mapping, and the read is made again. A fault
// anywhere else is not ours: the earlier action is put back and meets it when it happens again.
void onBusError(int signal, siginfo_t* info, void* /*context*/) {
    char* const address = static_cast<char*>(info->si_addr);
    for (WatchedMapping& mapping : watched) {
        char* const base = mapping.base.load();
        const std::size_t size = mapping.size.load();
        if (base == nullptr || address < base || address >= base + size)
            continue;
        char* const page = base + static_cast<std::size_t>(address - base) / pageSize * pageSize;
        const std::size_t rest = static_cast<std::size_t>(base + size - page);
        if (::mmap(page, rest, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
            MAP_FAILED) {
            mapping.cut.store(true);
            return;
        }
    }
    ::sigaction(signal, &earlierBusErrorAction, nullptr);
}

void installBusErrorHandler() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &earlierBusErrorAction);
    });
}

// A free place among the watched mappings, or -1 when every place is taken.
int watch(char* base, std::size_t size) {
    static_assert(std::atomic<char*>::is_always_lock_free &&
                  std::atomic<std::size_t>::is_always_lock_free);
    installBusErrorHandler();
    const std::lock_guard lock(watchedSlots);
    for (std::size_t i = 0; i < watched.size(); ++i) {
        if (watched[i].base.load() != nullptr)
            continue;
        watched[i].cut.store(false);
        watched[i].size.store(size);
        watched[i].base.store(base);
        return static_cast<int>(i);
    }
    return -1;
}

} // namespace

MappedFile::MappedFile(int fd, off_t offset) {
    struct stat status {};
    if (offset < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size <= offset)
        return;
    const auto size = static_cast<std::size_t>(status.st_size);
    void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (address == MAP_FAILED)
        return;
    m_watch = watch(static_cast<char*>(address), size);
    // Unwatched, a shortened file would end the process: read it as a stream instead.
    if (m_watch < 0) {
        ::munmap(address, size);
        return;
    }
    ::madvise(address, size, MADV_SEQUENTIAL);
    m_base = static_cast<char*>(address);
    m_size = size;
    m_offset = static_cast<std::size_t>(offset);
}

MappedFile::~MappedFile() {
    if (m_base == nullptr)
        return;
    watched[static_cast<std::size_t>(m_watch)].base.store(nullptr);
    ::munmap(m_base, m_size);
}

void MappedFile::releaseBefore(const char* position) {
    const std::size_t end = static_cast<std::size_t>(position - m_base) / pageSize * pageSize;
    if (end > m_released) {
        ::madvise(m_base + m_released, end - m_released, MADV_DONTNEED);
        m_released = end;
    }
}

bool MappedFile::cut() const {
    return m_base != nullptr && watched[static_cast<std::size_t>(m_watch)].cut.load();
}

} // namespace calvane
