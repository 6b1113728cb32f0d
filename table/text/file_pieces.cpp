#include "table/text/file_pieces.h"

#include "table/text/input_file.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

namespace calvane {

namespace {

// The first place at or after from (at least 1) where a line starts in bytes: after an LF, or
// after a CR that no LF follows. npos when the bytes do not tell: whether a CR at their end
// ends a line depends on what follows, unless the text ends there.
std::size_t lineStart(std::string_view bytes, std::size_t from, bool textEndsThere) {
    for (std::size_t i = from - 1; i < bytes.size(); ++i) {
        if (bytes[i] == '\n')
            return i + 1;
        if (bytes[i] == '\r') {
            if (i + 1 == bytes.size())
                return textEndsThere ? i + 1 : std::string_view::npos;
            if (bytes[i + 1] != '\n')
                return i + 1;
        }
    }
    return std::string_view::npos;
}

} // namespace

FilePieces::FilePieces(int fd, std::uint64_t begin, std::uint64_t end, std::string shownPath)
    : m_fd(fd), m_begin(begin), m_end(std::max(begin, end)), m_shownPath(std::move(shownPath)) {}

bool FilePieces::append(ByteBuffer& out, std::uint64_t from, std::uint64_t to) {
    const auto wanted = static_cast<std::size_t>(to - from);
    const std::size_t oldSize = out.size();
    char* const room = out.grow(wanted);
    std::size_t got = 0;
    while (got < wanted) {
        const std::size_t count =
            readFileAt(m_fd, room + got, wanted - got, from + got, m_shownPath);
        if (count == 0)
            break;
        got += count;
    }
    out.shrink(oldSize + got);
    if (got < wanted)
        m_cut.store(true, std::memory_order_relaxed);
    return got == wanted;
}

void FilePieces::read(std::uint64_t from, std::uint64_t to, LineChunker::Chunk& chunk) {
    ByteBuffer& bytes = chunk.storage;
    bytes.clear();
    chunk.start = 0;
    to = std::min(to, m_end);
    // The byte before the stretch tells whether a line starts at its first byte.
    const std::uint64_t readFrom = from > m_begin ? from - 1 : from;
    // A few bytes past the stretch too, up to 4 KiB and no more than the stretch itself, which
    // mostly hold the end of its last line: one read a piece rather than two.
    constexpr std::uint64_t mostLineEndBytes = 4096;
    std::uint64_t readTo = std::min(m_end, to + std::min(mostLineEndBytes, to - from));
    if (from >= to || !append(bytes, readFrom, readTo))
        return bytes.clear();
    const auto stretchEnd = static_cast<std::size_t>(to - readFrom);
    if (from > m_begin) {
        const std::size_t start = lineStart(bytes.view(), 1, readTo == m_end);
        // No line starts in the stretch: its bytes belong to a line of a piece before it.
        if (start >= stretchEnd)
            return bytes.clear();
        chunk.start = start;
    }
    // The piece goes on to the first line start at or after the stretch's end: the rest of its
    // last line is read on, in reads that double, until a line break or the end of the text.
    // From the stretch's last byte, then from the last byte read before: a CR there is told by
    // the byte after it.
    std::size_t searchFrom = stretchEnd;
    std::size_t end = 0;
    while ((end = lineStart(bytes.view(), searchFrom, readTo == m_end)) == std::string_view::npos &&
           readTo < m_end) {
        const std::uint64_t more = std::min<std::uint64_t>(m_end, readTo + bytes.size());
        searchFrom = bytes.size();
        if (!append(bytes, readTo, more)) {
            chunk.start = 0;
            return bytes.clear();
        }
        readTo = more;
    }
    bytes.shrink(std::min(end, bytes.size()));
}

} // namespace calvane
