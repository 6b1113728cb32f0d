// Reading a cell as a number, on any text and decimal separator.
//
// A text is accepted exactly when it follows the number syntax, read here once more from the
// rules (readByTheRules), and its value is within the double range; the value is then the one
// std::strtod gives, bit for bit, for the normalised form of the text in the C locale: the sign,
// the digits with a full stop in place of the separator, and "e" with the exponent as read.
// So every rejected text breaks a rule of the syntax or lies beyond the double range. Read in
// place, with readable bytes after it, a text gives the same answer.
#include "table/parse/number_syntax.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The separators a user may have: one byte or several, in UTF-8 or in Windows-1252, among them
// those that the line codec gives a meaning to, and none (a separator that the code page lacks).
constexpr const char* separators[] = {",", ".", "\xC2\xB7", "\xB7", "\xD9\xAB", " ", ";", "\"", ""};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The normalised form of a text that follows the syntax, else nothing.
std::optional<std::string> readByTheRules(const std::string& text, const std::string& separator) {
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
    while (at(i) == ' ')
        ++i;
    std::string normal;
    if (at(i) == '+' || at(i) == '-')
        normal += text[i++];
    std::size_t digits = 0;
    normal += '0';
    for (; i < text.size() && isDigit(text[i]); ++i, ++digits)
        normal += text[i];
    if (!separator.empty() && text.compare(i, separator.size(), separator) == 0) {
        i += separator.size();
        ++digits;
        normal += '.';
        for (; i < text.size() && isDigit(text[i]); ++i)
            normal += text[i];
    }
    if (digits == 0)
        return std::nullopt;
    if (at(i) == 'E' || at(i) == 'e') {
        ++i;
        const bool negative = at(i) == '-';
        if (at(i) == '+' || at(i) == '-')
            ++i;
        long exponent = 0;
        // Digits are read while the exponent stays below 500; one more is no number.
        for (; i < text.size() && isDigit(text[i]); ++i) {
            if (exponent >= 500)
                return std::nullopt;
            exponent = exponent * 10 + (text[i] - '0');
        }
        normal += 'e' + std::to_string(negative ? -exponent : exponent);
    }
    while (at(i) == ' ')
        ++i;
    if (i != text.size())
        return std::nullopt;
    return normal;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "C");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const std::string separator = provider.PickValueInArray(separators);
    const std::string text = provider.ConsumeRemainingBytesAsString();

    double value = 0.0;
    const bool accepted = calvane::readCellNumber(text, separator, value);
    const std::optional<std::string> normal = readByTheRules(text, separator);
    double expected = 0.0;
    if (normal)
        expected = std::strtod(normal->c_str(), nullptr);
    const bool inRange = normal && std::isfinite(expected);
    if (accepted != inRange)
        std::abort();
    if (accepted && std::memcmp(&value, &expected, sizeof value) != 0)
        std::abort();

    // Read in place, with bytes after the text that may be read (as in a piece of a table), the
    // text must read the same, whatever those bytes hold: here copies of its first byte.
    const std::string padded =
        text + std::string(calvane::detail::wordReadableBytes, text.empty() ? '5' : text.front());
    double inPlace = 0.0;
    const bool acceptedInPlace = calvane::readCellNumber(
        std::string_view(padded).substr(0, text.size()), separator, inPlace, padded.size());
    if (acceptedInPlace != accepted ||
        (accepted && std::memcmp(&inPlace, &value, sizeof value) != 0))
        std::abort();
    return 0;
}
