#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace calvane::testing {

// Makes a pipe of the C runtime's descriptors, binary on Windows so that CR LF goes through as
// it is. Once its reader has closed its end, a write fails instead of ending the process.
// Throws when no pipe can be made.
void openPipe(int ends[2]);

// Feeds a pipe from a thread. The reader may stop before the end: the writer then just stops
// too. With holdOpen, the writer stays silent after the bytes, its end still open, until the
// reader is done with the pipe or a long time has passed.
class PipeFeeder {
  public:
    PipeFeeder(std::string bytes, bool holdOpen);
    ~PipeFeeder();
    PipeFeeder(const PipeFeeder&) = delete;
    PipeFeeder& operator=(const PipeFeeder&) = delete;

    int readEnd() const { return m_readEnd; }

  private:
    std::string m_bytes;
    int m_readEnd = -1;
    std::mutex m_mutex;
    std::condition_variable m_readerDone;
    bool m_finished = false;
    std::thread m_writer;
};

} // namespace calvane::testing
