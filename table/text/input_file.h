#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace calvane {

// A table file open for reading, closed when it goes. A folder or a file that cannot be opened
// throws TableError naming shownPath. On Windows the path is UTF-8 and opened through the
// system's wide calls, so any name works.
class InputFile {
  public:
    InputFile(const std::string& path, const std::string& shownPath);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    int descriptor() const { return m_fd; }

  private:
    int m_fd;
};

// A pipe may stay silent for as long as its writer likes: waiting for it a little at a time
// lets a cancelled run end without its next bytes. Throws RunCancelled once cancel is set.
// Errors are left for the read that follows to report.
void waitUntilReadable(int fd, const std::atomic<bool>& cancel);

// Reads up to maxBytes from fd into room, again when a signal interrupts the read: the count
// read, 0 at the end of the file, or -1 with errno saying why.
std::ptrdiff_t readDescriptor(int fd, char* room, std::size_t maxBytes);

// Another descriptor of the file fd reads, for a library that closes the one it is given; -1
// with errno saying why.
int duplicateDescriptor(int fd);

// The descriptor of standard input, which the path "-" names.
int standardInputDescriptor();

// Where fd stands in the regular file it reads, and the bytes from there to its end, as the file
// is now; nothing for a pipe, a terminal or a device, whose length is not known in advance.
struct FileRest {
    std::uint64_t position;
    std::uint64_t bytes;
};
std::optional<FileRest> regularFileRest(int fd);

// Reads up to count bytes of the regular file fd from offset on, leaving its position alone, so
// that many threads may read it at once; 0 at its end. A failure throws TableError naming
// shownPath.
std::size_t readFileAt(int fd, char* into, std::size_t count, std::uint64_t offset,
                       const std::string& shownPath);

} // namespace calvane
