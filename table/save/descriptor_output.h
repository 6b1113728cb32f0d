#pragma once

#include <cstddef>
#include <streambuf>
#include <string>

namespace calvane {

// A stream buffer that writes to an open descriptor (the standard output) with the save's own
// writes: a descriptor that takes nothing for now (a pipe set non-blocking by its reader,
// EAGAIN) is waited for, and a failure keeps the system's reason for the message. POSIX only
// (save/posix/descriptor_output.cpp): the Windows command line keeps its own stream.
class DescriptorOutput : public std::streambuf {
  public:
    explicit DescriptorOutput(int fd) : m_fd(fd) { setp(m_buffer, m_buffer + sizeof m_buffer); }
    ~DescriptorOutput() override { sync(); }
    DescriptorOutput(const DescriptorOutput&) = delete;
    DescriptorOutput& operator=(const DescriptorOutput&) = delete;

    // The errno of the first failed write, 0 while none failed.
    int error() const { return m_error; }
    // The message for a failed write of the descriptor: it names the file when the descriptor is
    // one (« > résumé.csv »), the standard output otherwise.
    std::string failureMessage(int errorNumber) const;

  protected:
    int_type overflow(int_type character) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;
    int sync() override;

  private:
    bool writeOut(const char* data, std::size_t size);

    int m_fd;
    int m_error = 0;
    char m_buffer[1 << 16];
};

} // namespace calvane
