#pragma once

#include "table/text/byte_buffer.h"
#include "table/text/text_stream.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace calvane {

// Cuts a text stream into pieces that end at line breaks, so each piece can be read by itself:
// no line, and no CR LF pair, is ever split between two pieces. A piece is about chunkBytes
// long, longer when a line is.
class LineChunker {
  public:
    struct Chunk {
        ByteBuffer storage;
        // Where the piece starts in storage: read by offset, a piece may begin with the end of
        // the line before it, which is not its own.
        std::size_t start = 0;
        std::string_view bytes() const { return storage.view().substr(start); }
    };

    LineChunker(TextStream& stream, std::size_t chunkBytes);

    // The first line of the text, without its line break. False when the text holds no line.
    // consumed receives every byte taken from the stream for it, the line break included.
    bool firstLine(std::string& line, std::string& consumed);

    // True when the first line was ended by U+0000, which ends the whole text.
    bool textEnded() const { return m_textEnded; }

    // The next piece; false once the stream is exhausted. The chunk's buffer is reused: a chunk
    // handed back again and again costs no allocation.
    bool next(Chunk& chunk);
    // The size of the pieces from the next one on.
    void setChunkBytes(std::size_t chunkBytes) {
        m_chunkBytes = std::max<std::size_t>(chunkBytes, 1);
    }

  private:
    bool fill(std::size_t wanted);

    TextStream& m_stream;
    std::size_t m_chunkBytes;
    ByteBuffer m_buffer;
    bool m_exhausted = false;
    bool m_textEnded = false;
};

} // namespace calvane
