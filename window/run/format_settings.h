#pragma once

#include "table/table_options.h"

namespace calvane {

// The run settings that come from the user's locale: the decimal separator that cells are read
// and numbers written with, which the number boxes also accept as a typed character, and the
// letter-case rule for species names. Start-up reads them once; a run adds its column numbers.
extern TableOptions FormatSettings;

// The user's settings as the window uses them. The summary is written in code page 1252: a
// locale separator that it lacks (U+066B, say) would come out as "?", so the full stop stands
// in for it, as it does for calvane-cli.
TableOptions userFormatSettings();

} // namespace calvane
