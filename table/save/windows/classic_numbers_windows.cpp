#include "table/save/classic_numbers.h"

namespace calvane {

// The Windows build makes libxlsxwriter with its own conversion of doubles
// (cmake/windows-debian-sources.txt), which no locale touches: nothing to set.
ClassicNumbers::ClassicNumbers() = default;
ClassicNumbers::~ClassicNumbers() = default;

} // namespace calvane
