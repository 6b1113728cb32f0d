// The least a run over a table must do: read every byte and find every field separator and line
// break, on a given number of threads, and nothing else. Timed beside calvane-cli, it says how
// far above that floor the engine's work lies.
//
// usage: calvane-scan-floor THREADS FILE
// Prints the number of semicolons and of line breaks (LF, and CR not followed by LF).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Blocks of this size are handed out one at a time to whichever thread asks next.
constexpr std::size_t blockBytes = std::size_t{1} << 20;

struct Counts {
    std::uint64_t separators = 0;
    std::uint64_t lineBreaks = 0;
};

// How many bytes of a segment are needle. Counted in bytes, a segment at a time, so that the
// compiler's vector code adds 32 bytes at once without widening them.
unsigned countIn(const unsigned char* bytes, std::size_t size, unsigned char needle) {
    unsigned total = 0;
    for (std::size_t start = 0; start < size; start += 255) {
        unsigned char segment = 0;
        const std::size_t end = std::min(size, start + 255);
        for (std::size_t i = start; i < end; ++i)
            segment = static_cast<unsigned char>(segment + (bytes[i] == needle));
        total += segment;
    }
    return total;
}

// Counts a block; a CR counts as a line break unless an LF follows it, which counts instead.
// next: the byte after the block, or 0 at the end of the file.
Counts count(const unsigned char* bytes, std::size_t size, unsigned char next) {
    const std::uint64_t returns = countIn(bytes, size, '\r');
    std::uint64_t pairs = 0;
    // Only where a CR is: rare in a table of LF lines.
    if (returns > 0) {
        for (std::size_t start = 0; start + 1 < size; start += 255) {
            unsigned char segment = 0;
            const std::size_t end = std::min(size - 1, start + 255);
            for (std::size_t i = start; i < end; ++i)
                segment = static_cast<unsigned char>(segment +
                                                     (bytes[i] == '\r' && bytes[i + 1] == '\n'));
            pairs += segment;
        }
        pairs += bytes[size - 1] == '\r' && next == '\n';
    }
    return {countIn(bytes, size, ';'), countIn(bytes, size, '\n') + returns - pairs};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: calvane-scan-floor THREADS FILE\n");
        return 2;
    }
    const auto threads = static_cast<unsigned>(std::atoi(argv[1]));
    const int fd = ::open(argv[2], O_RDONLY);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    const auto fileBytes = static_cast<std::uint64_t>(status.st_size);
    const std::uint64_t blocks = (fileBytes + blockBytes - 1) / blockBytes;
    std::atomic<std::uint64_t> nextBlock{0};
    std::atomic<bool> failed{false};
    std::vector<Counts> counts(threads);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            // One byte more than a block, to see what follows its last CR.
            const auto buffer = std::make_unique<unsigned char[]>(blockBytes + 1);
            for (std::uint64_t block; (block = nextBlock.fetch_add(1)) < blocks;) {
                const std::uint64_t offset = block * blockBytes;
                const ssize_t got =
                    ::pread(fd, buffer.get(), blockBytes + 1, static_cast<off_t>(offset));
                if (got < 0) {
                    failed = true;
                    return;
                }
                const std::size_t size =
                    std::min<std::size_t>(static_cast<std::size_t>(got), blockBytes);
                const unsigned char next =
                    static_cast<std::size_t>(got) > blockBytes ? buffer[blockBytes] : 0;
                const Counts blockCounts = count(buffer.get(), size, next);
                counts[t].separators += blockCounts.separators;
                counts[t].lineBreaks += blockCounts.lineBreaks;
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    ::close(fd);
    if (failed) {
        std::perror(argv[2]);
        return 1;
    }
    Counts total;
    for (const Counts& part : counts) {
        total.separators += part.separators;
        total.lineBreaks += part.lineBreaks;
    }
    std::printf("%llu separators, %llu line breaks\n",
                static_cast<unsigned long long>(total.separators),
                static_cast<unsigned long long>(total.lineBreaks));
    return 0;
}
