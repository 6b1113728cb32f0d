/*
 * Follows each ASCII byte with a zero byte, giving UTF-16LE without a mark.
 */
#include "support/user_files.h"

#include <string>

namespace calvane::testing {

std::string utf16WithoutMark(const std::string& ascii) {
    std::string bytes;
    for (const char byte : ascii)
        bytes.append({byte, '\0'});
    return bytes;
}

} // namespace calvane::testing
