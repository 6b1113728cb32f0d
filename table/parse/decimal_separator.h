#pragma once

#include "table/text/code_page.h"

namespace calvane {

// Why a character cannot serve as the decimal separator of a run whose files are in a code
// page, so that the caller can say so.
enum class DecimalSeparatorFault {
    None,
    // The code page lacks it: it would be written as another character (a best fit such as 5
    // for a full-width ５, or "?") and the numbers would read back wrong.
    NotInCodePage,
    // A digit, a sign or an exponent letter, or a character that stands for one (a full-width
    // or another script's digit): 1,5 would be written as another number.
    PartOfNumber,
    // A control character (C0, DEL, C1): it would break lines or vanish when fields are trimmed.
    Control,
};

DecimalSeparatorFault decimalSeparatorFault(char32_t separator, CodePage codePage);

// The separator a decimal trap is looked for with, for the one in use.
char32_t otherDecimalSeparator(char32_t decimalSeparator);

} // namespace calvane
