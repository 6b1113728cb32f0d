/*
 * Writes given bytes into a pipe from a second thread, so a test can read them from the other end
 * even when they exceed the pipe's buffer. The thread closes the write end, the destructor the
 * read end.
 */
#include "support/pipe_feeder.h"

#include "support/file_bytes.h"

#include <chrono>
#include <stdexcept>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>

#include <csignal>
#include <utility>
#endif

namespace calvane::testing {

void openPipe(int ends[2]) {
#ifdef _WIN32
    const bool opened = ::_pipe(ends, 1 << 16, _O_BINARY) == 0;
#else
    // A write to a pipe nobody reads any more then fails with EPIPE, as in calvane-cli.
    std::signal(SIGPIPE, SIG_IGN);
    const bool opened = ::pipe(ends) == 0;
#endif
    if (!opened)
        throw std::runtime_error("no pipe");
}

PipeFeeder::PipeFeeder(std::string bytes, bool holdOpen) : m_bytes(std::move(bytes)) {
    int ends[2];
    openPipe(ends);
    m_readEnd = ends[0];
    // Started last, since the thread uses the bytes, the mutex and the flag.
    m_writer = std::thread([this, fd = ends[1], holdOpen] {
        writeAll(fd, m_bytes);
        if (holdOpen) {
            std::unique_lock lock(m_mutex);
            m_readerDone.wait_for(lock, std::chrono::seconds(20), [this] { return m_finished; });
        }
        ::close(fd);
    });
}

PipeFeeder::~PipeFeeder() {
    {
        // Set under the lock, so the change cannot fall between the writer's test and its wait.
        const std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_readerDone.notify_all();
    ::close(m_readEnd);
    // Joined only after the read end is closed: a writer blocked on a full pipe then fails and
    // ends, where an earlier join would wait for it forever.
    m_writer.join();
}

} // namespace calvane::testing
