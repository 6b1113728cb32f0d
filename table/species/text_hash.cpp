/*
 * Draws the three words of a hash key from std::random_device, uniformly over 64 bits.
 */
#include "table/species/text_hash.h"

#include <random>

namespace calvane {

TextHash::Key TextHash::randomKey() {
    std::random_device source;
    std::uniform_int_distribution<std::uint64_t> word;
    return {word(source), word(source), word(source)};
}

} // namespace calvane
