#include "decimal_separator.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace calvane {

namespace {

bool isAsciiNumberCharacter(char32_t c) {
    return (c >= U'0' && c <= U'9') || c == U'+' || c == U'-' || c == U'E' || c == U'e';
}

// A digit of any script, or a character whose compatibility form is an ASCII digit, sign or
// exponent letter (full-width ５, ＋ or Ｅ, superscript ⁵): readers and spreadsheets may take
// it for one.
bool standsForNumberCharacter(char32_t c) {
    if (u_isdigit(static_cast<UChar32>(c)))
        return true;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    if (U_FAILURE(status))
        return false;
    const icu::UnicodeString folded =
        nfkc->normalize(icu::UnicodeString(static_cast<UChar32>(c)), status);
    return U_SUCCESS(status) && folded.length() == 1 &&
           isAsciiNumberCharacter(static_cast<char32_t>(folded.charAt(0)));
}

} // namespace

DecimalSeparatorFault decimalSeparatorFault(char32_t separator, CodePage codePage) {
    if (separator < U' ' || (separator >= 0x7F && separator <= 0x9F))
        return DecimalSeparatorFault::Control;
    if (isAsciiNumberCharacter(separator))
        return DecimalSeparatorFault::PartOfNumber;
    if (!exactCodePageBytes(separator, codePage))
        return DecimalSeparatorFault::NotInCodePage;
    if (standsForNumberCharacter(separator))
        return DecimalSeparatorFault::PartOfNumber;
    return DecimalSeparatorFault::None;
}

char32_t writableDecimalSeparator(char32_t localeSeparator, CodePage codePage) {
    return decimalSeparatorFault(localeSeparator, codePage) == DecimalSeparatorFault::None
               ? localeSeparator
               : U'.';
}

} // namespace calvane
