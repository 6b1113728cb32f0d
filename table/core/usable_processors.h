#pragma once

namespace calvane {

// How many processors this process may run on: fewer than the machine has when it is held to
// some of them (taskset, a container's CPU set, a job object), so that a run starts no more
// reader threads than can run at once. At least 1.
unsigned usableProcessors();

} // namespace calvane
