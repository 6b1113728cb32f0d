#include "support/standard_input.h"

// MinGW-w64's <unistd.h> gives the C runtime's dup, dup2 and close under these names too.
#include <unistd.h>

#include <stdexcept>

namespace calvane::testing {

namespace {

constexpr int standardInput = 0;

} // namespace

StandardInputFrom::StandardInputFrom(int fd) : m_saved(::dup(standardInput)) {
    if (::dup2(fd, standardInput) < 0) {
        if (m_saved >= 0)
            ::close(m_saved);
        throw std::runtime_error("no standard input from the descriptor");
    }
}

StandardInputFrom::~StandardInputFrom() {
    if (m_saved >= 0) {
        ::dup2(m_saved, standardInput);
        ::close(m_saved);
    } else {
        ::close(standardInput);
    }
}

} // namespace calvane::testing
