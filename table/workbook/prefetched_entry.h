#pragma once

#include "table/workbook/zip_archive.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

namespace calvane {

// An entry of a ZIP archive inflated on a thread of its own, a few blocks ahead of its reader,
// so that inflating a sheet and parsing its XML take their time side by side: on a sheet of a
// million rows, each takes about as long as the other.
class PrefetchedEntry {
  public:
    explicit PrefetchedEntry(ZipEntry entry);
    ~PrefetchedEntry();
    PrefetchedEntry(const PrefetchedEntry&) = delete;
    PrefetchedEntry& operator=(const PrefetchedEntry&) = delete;

    // Replaces block with the entry's next bytes; false at its end. The inflating's failure
    // (TableError, std::bad_alloc) is thrown here.
    bool next(std::string& block);

  private:
    void inflate();

    static constexpr std::size_t blockBytes = std::size_t{1} << 20;
    static constexpr std::size_t blocksAhead = 4;

    ZipEntry m_entry;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::string> m_blocks;
    bool m_ended = false;
    bool m_stopping = false;
    std::exception_ptr m_failure;
    std::thread m_thread; // last: it starts once the rest is ready
};

} // namespace calvane
