/*
 * Fills one 32-byte pattern, then rewrites only its bytes 8 to 15 for each name.
 */
#include "support/names_sharing_a_hash.h"

#include <cstring>

namespace calvane::testing {

std::vector<std::string> namesSharingAHash(const TextHash::Key& key, std::size_t count) {
    std::string name(32, ' ');
    std::memcpy(name.data(), &key.odd, sizeof key.odd);
    name.replace(16, 16, "-crafted-species");
    std::vector<std::string> names;
    names.reserve(count);
    for (std::size_t number = 0; number < count; ++number) {
        std::size_t rest = number;
        // Base 26 with the last digit at byte 15: number 27 gives AAAAAABB. Names stay distinct up
        // to 26 to the eighth.
        for (std::size_t at = 15; at >= 8; --at, rest /= 26)
            name[at] = static_cast<char>('A' + rest % 26);
        names.push_back(name);
    }
    return names;
}

} // namespace calvane::testing
