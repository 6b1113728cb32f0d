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
// library's hash is a call that takes 8 bytes a step. Never reads outside the text. The value
// may differ from one kind of machine to another, never within a run.
inline std::uint64_t textHash(std::string_view text) {
    constexpr std::uint64_t seed = 0x9E3779B97F4A7C15;
    constexpr std::uint64_t odd = 0xA0761D6478BD642F;
    constexpr std::uint64_t other = 0xE7037ED1A0B428DB;
    const char* bytes = text.data();
    std::size_t left = text.size();
    std::uint64_t state = seed;
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    if (left > 16) {
        for (; left > 16; bytes += 16, left -= 16)
            state = detail::foldedProduct(detail::loadWord(bytes) ^ odd,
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
    return detail::foldedProduct(other ^ text.size(),
                                 detail::foldedProduct(first ^ odd, last ^ state));
}

} // namespace calvane
