#include "cli/stopped_reader.h"

#include <windows.h>

#include <cstdlib>

namespace calvane {

// The C runtime turns most of the system's answers for a closed pipe into EINVAL, which also
// stands for other faults: the system's own code, which the runtime keeps, tells them apart.
bool readerStoppedEarly() {
    const unsigned long code = _doserrno;
    return code == ERROR_BROKEN_PIPE || code == ERROR_NO_DATA || code == ERROR_PIPE_NOT_CONNECTED;
}

} // namespace calvane
