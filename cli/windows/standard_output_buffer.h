#pragma once

#include <windows.h>

#include <cstddef>
#include <ios>
#include <streambuf>

namespace calvane {

// Standard output written with WriteFile itself, unbuffered. A write that the system takes only
// in part goes on with the rest, and the system's code for a write that fails is kept: the C
// runtime loses it when a write to a pipe stops short (Wine's takes the short write for a
// failure and keeps no code), and only that code tells a reader that stopped early from a fault.
class StandardOutputBuffer final : public std::streambuf {
  public:
    explicit StandardOutputBuffer(HANDLE handle) : m_handle(handle) {}

    // Whether the write that failed found the other end of its pipe closed.
    bool readerStopped() const;
    // The system's code for the write that failed; ERROR_SUCCESS while none has.
    DWORD failure() const { return m_failure; }

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* bytes, std::streamsize count) override;

  private:
    bool writeAll(const char* bytes, std::size_t count);

    HANDLE m_handle;
    DWORD m_failure = ERROR_SUCCESS;
};

} // namespace calvane
