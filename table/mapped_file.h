#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string_view>

namespace calvane {

// A regular file mapped into memory, so that it is read in place: no copy, and the pages that
// were read are handed back as the reading moves on.
//
// Another program may shorten the file while it is mapped; reading a page past its new end
// would then end the whole process with SIGBUS. The pages that are gone read as zero bytes
// instead (the text's U+0000 end), and cut() tells that the text read is not the file's.
class MappedFile {
  public:
    // Maps fd from offset on; empty when the file cannot be mapped (a pipe, say).
    MappedFile(int fd, off_t offset);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool mapped() const { return m_base != nullptr; }
    std::string_view text(std::size_t skipped) const {
        return {m_base + m_offset + skipped, m_size - m_offset - skipped};
    }
    // The mapped text before position will not be read again: its memory may go.
    void releaseBefore(const char* position);
    // Part of the file was gone when it was read.
    bool cut() const;

  private:
    char* m_base = nullptr;
    std::size_t m_size = 0;
    std::size_t m_offset = 0;
    std::size_t m_released = 0;
    int m_watch = -1; // this mapping's place among the watched ones; -1 when not watched
};

} // namespace calvane
