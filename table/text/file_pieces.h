#pragma once

#include "table/text/byte_buffer.h"
#include "table/text/line_chunker.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace calvane {

// The lines of a regular file from a line's start on, read by offset a piece at a time, so that
// each thread reads the pieces it parses and none reads them all. A piece is named by the
// stretch of the file its lines start in; a line starts after an LF, or after a CR that no LF
// follows, so the pieces of stretches that follow each other hold every line once, whole, and
// never cut a CR LF pair: the first part of a stretch, up to its first line start, belongs to
// the piece before it, and a stretch inside one long line holds none.
class FilePieces {
  public:
    // The text from begin, where a line starts, to end, the file's length when it was opened.
    // Failed reads are reported with shownPath.
    FilePieces(int fd, std::uint64_t begin, std::uint64_t end, std::string shownPath);

    std::uint64_t begin() const { return m_begin; }
    std::uint64_t end() const { return m_end; }

    // Reads into chunk the lines that start in [from, to), from no less than begin(). Any thread
    // may read at once.
    void read(std::uint64_t from, std::uint64_t to, LineChunker::Chunk& chunk);

    // The file ended before its length when it was opened: what was read is not its text.
    bool cut() const { return m_cut.load(std::memory_order_relaxed); }

  private:
    // Appends the file's bytes [from, to) to out; false, and the file cut, when it ends sooner.
    bool append(ByteBuffer& out, std::uint64_t from, std::uint64_t to);

    int m_fd;
    std::uint64_t m_begin;
    std::uint64_t m_end;
    std::string m_shownPath;
    std::atomic<bool> m_cut = false;
};

} // namespace calvane
