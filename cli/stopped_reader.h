#pragma once

#include <ostream>

namespace calvane {

// Whether the write to out, standard output, that just failed found the other end of its pipe
// closed: the reader stopped early (head, a closed viewer) and took what it wanted, which is
// no failure of the run.
bool readerStoppedEarly(const std::ostream& out);

} // namespace calvane
