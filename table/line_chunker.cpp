#include "line_chunker.h"

#include <algorithm>

namespace calvane {

namespace {

// Where a piece may end: after the last LF, or after the last CR whose next byte is known
// (so a CR LF pair is never cut). npos when there is no such place.
std::size_t lastBoundary(const std::string& bytes) {
    for (std::size_t i = bytes.size(); i-- > 0;) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && i + 1 < bytes.size()))
            return i + 1;
    }
    return std::string::npos;
}

} // namespace

LineChunker::LineChunker(TextStream& stream, std::size_t chunkBytes)
    : m_stream(stream), m_chunkBytes(std::max<std::size_t>(chunkBytes, 1)) {}

bool LineChunker::fill(std::size_t wanted) {
    while (!m_exhausted && m_buffer.size() < wanted) {
        if (!m_stream.read(m_buffer, std::max(wanted - m_buffer.size(), m_chunkBytes)))
            m_exhausted = true;
    }
    return m_buffer.size() >= wanted;
}

bool LineChunker::firstLine(std::string& line, std::string& consumed) {
    std::size_t end = 0;
    std::size_t searchFrom = 0;
    for (;;) {
        const std::size_t found = m_buffer.find_first_of(std::string_view("\n\r\0", 3), searchFrom);
        // A CR at the end of what was read may be the first half of a CR LF pair.
        if (found != std::string::npos &&
            (m_buffer[found] != '\r' || found + 1 < m_buffer.size() || m_exhausted)) {
            end = found;
            break;
        }
        searchFrom = found == std::string::npos ? m_buffer.size() : found;
        if (!fill(m_buffer.size() + 1) && found == std::string::npos) {
            end = m_buffer.size();
            break;
        }
    }
    line.assign(m_buffer, 0, end);
    std::size_t next = end;
    if (end < m_buffer.size()) {
        if (m_buffer[end] == '\0') {
            // The text ends here; what follows is kept for whoever must still check its bytes.
            m_textEnded = true;
            consumed.assign(m_buffer, 0, end);
            m_buffer.erase(0, end);
            return end > 0;
        }
        next = end + 1;
        if (m_buffer[end] == '\r' && next < m_buffer.size() && m_buffer[next] == '\n')
            ++next;
    }
    consumed.assign(m_buffer, 0, next);
    m_buffer.erase(0, next);
    return next > 0;
}

bool LineChunker::next(std::string& chunk) {
    std::size_t wanted = m_chunkBytes;
    std::size_t boundary = std::string::npos;
    while (fill(wanted) && (boundary = lastBoundary(m_buffer)) == std::string::npos)
        wanted = m_buffer.size() * 2;
    if (m_exhausted && boundary == std::string::npos)
        boundary = m_buffer.size();
    if (boundary == 0)
        return false;
    chunk.assign(m_buffer, 0, boundary);
    m_buffer.erase(0, boundary);
    return true;
}

} // namespace calvane
