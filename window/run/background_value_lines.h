#pragma once

#include "table/outliers/suspicious_values.h"
#include "table/table_options.h"
#include "window/run/background_task.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>

namespace calvane {

// Finds the lines of a summary's suspicious values by reading the table a second time, on a
// thread of its own, while the results window already shows the values without them; a table
// that is not a regular file is not read again, and its values keep no line. However the object
// is left, the reading is told to stop and waited for.
class BackgroundValueLines {
  public:
    // Starts at once, on its own copy of values; options are those the summary was read with.
    BackgroundValueLines(std::string inputFileName, TableOptions options, SuspiciousValues values,
                         std::function<void()> whenDone);
    ~BackgroundValueLines();
    BackgroundValueLines(const BackgroundValueLines&) = delete;
    BackgroundValueLines& operator=(const BackgroundValueLines&) = delete;

    bool finished() const { return m_task.finished(); }
    // Waits for the end of the reading and hands the values over with their lines; nothing when
    // it was stopped. Rethrows the engine's failure as it was thrown.
    std::optional<SuspiciousValues> result();

  private:
    std::atomic<bool> m_cancel = false;
    std::optional<SuspiciousValues> m_values;
    // Last, so that it is the first to go: the reading's thread ends before what it uses.
    BackgroundTask m_task;
};

} // namespace calvane
