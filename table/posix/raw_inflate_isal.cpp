/*
 * Decompresses a raw deflate stream step by step with ISA-L. One state lives as long as the
 * object, so each call goes on where the last one stopped and the CRC grows with the output.
 */
#include "table/workbook/raw_inflate.h"

#include <isa-l/igzip_lib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace calvane {

struct RawInflate::Stream {
    inflate_state state{};
};

RawInflate::RawInflate() : m_stream(std::make_unique<Stream>()) {
    isal_inflate_init(&m_stream->state);
    // A raw deflate stream, its CRC-32 (the gzip one, which is ZIP's) counted as it goes.
    m_stream->state.crc_flag = ISAL_GZIP_NO_HDR;
}

RawInflate::~RawInflate() = default;

RawInflate::Step RawInflate::inflate(std::string_view input, char* output, std::size_t room) {
    inflate_state& state = m_stream->state;
    // NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast): ISA-L takes bytes unsigned.
    state.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(input.data()));
    state.next_out = reinterpret_cast<std::uint8_t*>(output);
    // NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast)
    state.avail_in = static_cast<std::uint32_t>(input.size());
    state.avail_out = static_cast<std::uint32_t>(room);
    const int outcome = isal_inflate(&state);
    Step step;
    // ISA-L lowers both avail counts as it works: a room of 1000 with 200 left means 800 bytes
    // made.
    step.used = input.size() - state.avail_in;
    step.made = room - state.avail_out;
    // When neither case holds, the step keeps its initial state: the stream is sound so far but
    // has not ended.
    if (outcome < 0)
        step.state = State::Broken;
    else if (state.block_state == ISAL_BLOCK_FINISH)
        step.state = State::Ended;
    return step;
}

std::uint32_t RawInflate::crc() const {
    return m_stream->state.crc;
}

} // namespace calvane
