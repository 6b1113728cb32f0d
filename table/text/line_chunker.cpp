#include "table/text/line_chunker.h"

#include <algorithm>

namespace calvane {

namespace {

constexpr std::string_view lineEnds("\n\r\0", 3);

// Where a piece of buffered text may end: after the last LF, or after the last CR whose next
// byte is known (so a CR LF pair is never cut). npos when there is no such place.
std::size_t lastBoundary(std::string_view bytes) {
    for (std::size_t i = bytes.size(); i-- > 0;) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && i + 1 < bytes.size()))
            return i + 1;
    }
    return std::string_view::npos;
}

} // namespace

LineChunker::LineChunker(TextStream& stream, std::size_t chunkBytes) : m_stream(stream) {
    setChunkBytes(chunkBytes);
}

bool LineChunker::fill(std::size_t wanted) {
    while (!m_exhausted && m_buffer.size() < wanted) {
        if (!m_stream.read(m_buffer, std::max(wanted - m_buffer.size(), m_chunkBytes)))
            m_exhausted = true;
    }
    return m_buffer.size() >= wanted;
}

bool LineChunker::firstLine(std::string& line, std::string& consumed) {
    // Read until the first line is whole: a CR at the end of what was read may be the first
    // half of a CR LF pair.
    for (std::size_t searchFrom = 0;;) {
        const std::size_t found = m_buffer.view().find_first_of(lineEnds, searchFrom);
        if (found != std::string::npos &&
            (m_buffer.view()[found] != '\r' || found + 1 < m_buffer.size()))
            break;
        searchFrom = found == std::string::npos ? m_buffer.size() : found;
        if (!fill(m_buffer.size() + 1))
            break;
    }
    const std::string_view text = m_buffer.view();
    const std::size_t end = std::min(text.find_first_of(lineEnds), text.size());
    line.assign(text.substr(0, end));
    std::size_t next = end;
    if (end < text.size() && text[end] == '\0') {
        // The text ends here; what follows is kept for whoever must still check its bytes.
        m_textEnded = true;
    } else if (end < text.size()) {
        next = end + 1;
        if (text[end] == '\r' && next < text.size() && text[next] == '\n')
            ++next;
    }
    consumed.assign(text.substr(0, next));
    m_buffer.eraseFront(next);
    return end > 0 || next > end;
}

bool LineChunker::next(Chunk& chunk) {
    std::size_t wanted = m_chunkBytes;
    std::size_t boundary = std::string::npos;
    while (fill(wanted) && (boundary = lastBoundary(m_buffer.view())) == std::string::npos)
        wanted = m_buffer.size() * 2;
    if (m_exhausted && boundary == std::string::npos)
        boundary = m_buffer.size();
    if (boundary == 0)
        return false;
    // The buffer becomes the piece, and the few bytes after its last line break start the
    // next one in the chunk's old buffer: the text is copied once, when it is read.
    chunk.storage.assign(m_buffer.view().substr(boundary));
    chunk.storage.swap(m_buffer);
    chunk.storage.shrink(boundary);
    chunk.start = 0;
    return true;
}

} // namespace calvane
