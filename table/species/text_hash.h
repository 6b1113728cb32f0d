#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace calvane {

namespace detail {

__extension__ typedef unsigned __int128 Product;

inline std::uint64_t loadWord(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}
inline std::uint64_t loadHalfWord(const char* bytes) {
    std::uint32_t half;
    std::memcpy(&half, bytes, sizeof half);
    return half;
}
// The 128-bit product folded in two: every bit of each factor reaches the low bits, which pick
// the slot.
inline std::uint64_t foldedProduct(std::uint64_t a, std::uint64_t b) {
    const Product product = static_cast<Product>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

} // namespace detail

// The hash of the texts of FlatTextMap, taken for the species field of every data line. Species
// names are a few dozen bytes: they are read 16 at a time, the last 16 (or the whole of a
// shorter name) in two loads that may overlap, and mixed by a multiplication each, where the
// library's hash is a call that takes 8 bytes a step. Never reads outside the text.
//
// Keyed: the words the bytes are mixed with are drawn at random for each hash, so that a table
// cannot hold names made to share one value (a product of zero, say, when a word of the text is
// the one it is mixed with) and turn every lookup into a walk through all of them. A value holds
// within one hash only; it may also differ from one kind of machine to another.
class TextHash {
  public:
    struct Key {
        std::uint64_t seed;
        std::uint64_t odd;
        std::uint64_t other;
    };
    // From the system's random source, new at every call.
    static Key randomKey();

    TextHash() : m_key(randomKey()) {}
    explicit TextHash(const Key& key) : m_key(key) {}

    std::uint64_t operator()(std::string_view text) const {
        const char* bytes = text.data();
        std::size_t left = text.size();
        std::uint64_t state = m_key.seed;
        std::uint64_t first = 0;
        std::uint64_t last = 0;
        if (left > 16) {
            for (; left > 16; bytes += 16, left -= 16)
                state = detail::foldedProduct(detail::loadWord(bytes) ^ m_key.odd,
                                              detail::loadWord(bytes + 8) ^ state);
            first = detail::loadWord(bytes + left - 16);
            last = detail::loadWord(bytes + left - 8);
        } else if (left >= 8) {
            first = detail::loadWord(bytes);
            last = detail::loadWord(bytes + left - 8);
        } else if (left >= 4) {
            first = detail::loadHalfWord(bytes);
            last = detail::loadHalfWord(bytes + left - 4);
        } else if (left > 0) {
            // One, two or three bytes: the first, the middle and the last hold them all.
            first = std::uint64_t{static_cast<unsigned char>(bytes[0])} << 16 |
                    std::uint64_t{static_cast<unsigned char>(bytes[left / 2])} << 8 |
                    static_cast<unsigned char>(bytes[left - 1]);
        }
        // The length last: the loads of texts that differ only in it may see the same bytes.
        return detail::foldedProduct(m_key.other ^ text.size(),
                                     detail::foldedProduct(first ^ m_key.odd, last ^ state));
    }

  private:
    Key m_key;
};

} // namespace calvane
