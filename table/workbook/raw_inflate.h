#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace calvane {

// A raw deflate stream, as a ZIP entry holds it, inflated a buffer at a time, with the CRC-32 of
// what it gives. On Linux it is ISA-L's inflating, four times as fast as zlib's on a sheet's
// XML; on Windows, zlib's.
class RawInflate {
  public:
    enum class State { More, Ended, Broken };
    struct Step {
        std::size_t used = 0; // of the input
        std::size_t made = 0; // into the output
        State state = State::More;
    };

    RawInflate();
    ~RawInflate();
    RawInflate(const RawInflate&) = delete;
    RawInflate& operator=(const RawInflate&) = delete;

    // Inflates as much of input into output as both allow: Ended at the stream's last block,
    // Broken where the bytes are no deflate stream.
    Step inflate(std::string_view input, char* output, std::size_t room);
    // Of all the bytes made so far.
    std::uint32_t crc() const;

  private:
    struct Stream;
    std::unique_ptr<Stream> m_stream;
};

} // namespace calvane
