/*
 * Tells whether a character can serve as decimal separator, the first fault found being the one
 * reported.
 */
#include "table/parse/decimal_separator.h"

#include "table/parse/number_lookalike.h"

#include <optional>

namespace calvane {

DecimalSeparatorFault decimalSeparatorFault(char32_t separator, CodePage codePage) {
    if (separator < U' ' || (separator >= 0x7F && separator <= 0x9F))
        return DecimalSeparatorFault::Control;
    if (isAsciiNumberCharacter(separator))
        return DecimalSeparatorFault::PartOfNumber;
    // Tested before the look-alikes, so a full-width digit that the code page lacks is
    // NotInCodePage.
    if (!exactCodePageBytes(separator, codePage))
        return DecimalSeparatorFault::NotInCodePage;
    if (standsForNumberCharacter(separator))
        return DecimalSeparatorFault::PartOfNumber;
    return DecimalSeparatorFault::None;
}

// Whatever is in use other than the comma gives the comma.
char32_t otherDecimalSeparator(char32_t decimalSeparator) {
    return decimalSeparator == U',' ? U'.' : U',';
}

} // namespace calvane
