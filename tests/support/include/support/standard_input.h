#pragma once

namespace calvane::testing {

// Puts a descriptor in the place of the process's standard input while it lives, so that a run
// reads it as "-", as calvane-cli reads a pipe; the standard input it replaced comes back after.
// Throws when the descriptor cannot take that place.
class StandardInputFrom {
  public:
    explicit StandardInputFrom(int fd);
    ~StandardInputFrom();
    StandardInputFrom(const StandardInputFrom&) = delete;
    StandardInputFrom& operator=(const StandardInputFrom&) = delete;

  private:
    int m_saved;
};

} // namespace calvane::testing
