#include "table/save/classic_numbers.h"

#include <functional>

namespace calvane {

// The Windows build makes libxlsxwriter with its own conversion of doubles
// (cmake/windows-debian-sources.txt), which no locale touches: nothing to set.
void withClassicNumbers(const std::function<void()>& work) {
    work();
}

} // namespace calvane
