#pragma once

#include "table/species/text_hash.h"

#include <cstddef>
#include <string>
#include <vector>

namespace calvane::testing {

// The key the species hash had for every run before it was drawn at random: tables could be made
// against it.
inline constexpr TextHash::Key formerFixedKey{0x9E3779B97F4A7C15, 0xA0761D6478BD642F,
                                              0xE7037ED1A0B428DB};

// count distinct names of 32 bytes that share one hash under key, as a hostile table would make
// them against a key it knows: the first 8 bytes are the key's odd word, so that the first block
// mixes to zero whatever the next 8 bytes hold, and the last 16 bytes are the same for all. The
// 8 bytes between spell each name's number in capital letters.
std::vector<std::string> namesSharingAHash(const TextHash::Key& key, std::size_t count);

} // namespace calvane::testing
