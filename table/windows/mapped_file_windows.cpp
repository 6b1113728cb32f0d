#include "table/mapped_file.h"

namespace calvane {

// Windows reads every table as a stream, in pieces: a view of a file that another program
// shortens would fault where the Linux reader has its signal handler to turn that into a clean
// failure, and a stream needs no such guard.
MappedFile::MappedFile(int /*fd*/, off_t /*offset*/) {}

MappedFile::~MappedFile() = default;

void MappedFile::releaseBefore(const char* /*position*/) {}

bool MappedFile::cut() const {
    return false;
}

} // namespace calvane
