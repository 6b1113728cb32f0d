/*
 * Counts the bits of the process's affinity mask (binary 1011 gives 3), or, without a usable mask,
 * takes the hardware's count, at least 1.
 */
#include "table/core/usable_processors.h"

#include <windows.h>

#include <algorithm>
#include <bit>
#include <thread>

namespace calvane {

unsigned usableProcessors() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace calvane
