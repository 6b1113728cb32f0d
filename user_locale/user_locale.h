#pragma once

#include "table/table_options.h"

namespace calvane {

// The settings that come from the user's locale, read once at start-up after
// setlocale(LC_ALL, ""): the decimal separator (the locale's decimal point when it is one
// character, else the full stop) and the Turkic letter-case rule.
char32_t userDecimalSeparator();
bool userTurkicCase();

// Options with the user's locale settings and the default columns and code page.
TableOptions userTableOptions();

} // namespace calvane
