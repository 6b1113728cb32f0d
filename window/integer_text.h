#pragma once

#include <QStringView>

#include <cstdint>
#include <optional>

// Reads a whole text as a signed 32-bit integer: leading blanks, an optional sign, then decimal
// digits, or hexadecimal digits after "$", "x", "X", "0x" or "0X", and nothing after them.
// Hexadecimal digits give a 32-bit pattern, so "$FFFFFFFF" is -1; decimal digits must give a
// number within the 32-bit range. Anything else has no value.
std::optional<std::int32_t> integerFromText(QStringView text);
