/*
 * Tells whether a character is a decimal digit of any script or a compatibility form of one ASCII
 * number character.
 */
#include "table/parse/number_lookalike.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace calvane {

bool standsForNumberCharacter(char32_t c) {
    if (u_isdigit(static_cast<UChar32>(c)))
        return true;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    if (U_FAILURE(status))
        return false;
    // Superscript "²" normalizes to the single "2", while "½" becomes three characters and is
    // refused by the length check.
    const icu::UnicodeString folded =
        nfkc->normalize(icu::UnicodeString(static_cast<UChar32>(c)), status);
    return U_SUCCESS(status) && folded.length() == 1 &&
           isAsciiNumberCharacter(static_cast<char32_t>(folded.charAt(0)));
}

} // namespace calvane
