#pragma once

#include <string>
#include <vector>

namespace calvane::testing {

// The bytes of an OLE compound file of 512-byte sectors whose directory holds a root storage and
// streams of these names (their contents left empty), as Office writes its files: sector 0 the
// allocation table, the directory's sectors after it. With directoryLoops, the directory's chain
// of sectors leads back to its first sector instead of ending.
std::string compoundFileBytes(const std::vector<std::string>& streams, bool directoryLoops = false);

} // namespace calvane::testing
