/*
 * Counts the processors that the calling thread's affinity mask allows, or the machine's when the
 * mask cannot be read.
 */
#include "table/core/usable_processors.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace calvane {

unsigned usableProcessors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return std::max(1, CPU_COUNT(&allowed));
    // hardware_concurrency() may return 0 when the count is unknown.
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace calvane
