/*
 * Decompresses a raw deflate stream through zlib in pieces: a call reports the input used and the
 * output made, and zlib's state and a CRC-32 of the output so far carry over to the next.
 */
#include "table/workbook/raw_inflate.h"

#include <zconf.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>

namespace calvane {

struct RawInflate::Stream {
    z_stream zlib{};
    std::uint32_t crc = 0;
};

RawInflate::RawInflate() : m_stream(std::make_unique<Stream>()) {
    // Negative window bits: a raw deflate stream, without zlib's header and trailer.
    if (inflateInit2(&m_stream->zlib, -MAX_WBITS) != Z_OK)
        throw std::bad_alloc();
}

RawInflate::~RawInflate() {
    inflateEnd(&m_stream->zlib);
}

RawInflate::Step RawInflate::inflate(std::string_view input, char* output, std::size_t room) {
    z_stream& zlib = m_stream->zlib;
    // NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast): zlib takes bytes unsigned.
    zlib.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    zlib.next_out = reinterpret_cast<Bytef*>(output);
    // NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast)
    zlib.avail_in = static_cast<uInt>(input.size());
    zlib.avail_out = static_cast<uInt>(room);
    const int outcome = ::inflate(&zlib, Z_NO_FLUSH);
    if (outcome == Z_MEM_ERROR)
        throw std::bad_alloc();
    Step step;
    // zlib counts down what is left: 100 bytes given and 30 left means 70 used, and those 30 must
    // be passed again.
    step.used = input.size() - zlib.avail_in;
    step.made = room - zlib.avail_out;
    // next_out has moved past the new bytes; stepping back by made finds their start.
    m_stream->crc = static_cast<std::uint32_t>(
        crc32(m_stream->crc, zlib.next_out - step.made, static_cast<uInt>(step.made)));
    // Z_BUF_ERROR means no progress without more input or room, so the stream is not broken.
    if (outcome == Z_STREAM_END)
        step.state = State::Ended;
    else if (outcome != Z_OK && outcome != Z_BUF_ERROR)
        step.state = State::Broken;
    return step;
}

std::uint32_t RawInflate::crc() const {
    return m_stream->crc;
}

} // namespace calvane
