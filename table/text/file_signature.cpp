#include "table/text/file_signature.h"

namespace calvane {

namespace {

// Every byte at an odd offset (little-endian, zeroParity 1) or even offset (big-endian, 0) is
// zero, and none of the others: two characters at least.
bool zeroEveryOtherByte(std::string_view bytes, std::size_t zeroParity) {
    const std::size_t pairs = bytes.size() / 2;
    if (pairs < 2)
        return false;
    for (std::size_t i = 0; i < pairs * 2; ++i)
        if ((bytes[i] == '\0') != (i % 2 == zeroParity))
            return false;
    return true;
}

} // namespace

FileSignature fileSignature(std::string_view firstBytes) {
    using namespace std::string_view_literals;
    if (firstBytes.starts_with("PK\x03\x04"sv))
        return FileSignature::ZipWorkbook;
    if (firstBytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv))
        return FileSignature::OleWorkbook;
    if (zeroEveryOtherByte(firstBytes, 1) || zeroEveryOtherByte(firstBytes, 0))
        return FileSignature::Utf16WithoutMark;
    return FileSignature::Text;
}

} // namespace calvane
