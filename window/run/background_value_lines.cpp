#include "window/run/background_value_lines.h"

#include "table/core/run_cancelled.h"
#include "table/process_csv_file.h"
#include "window/run/background_reading.h"

#include <utility>

namespace calvane {

BackgroundValueLines::BackgroundValueLines(std::string inputFileName, TableOptions options,
                                           SuspiciousValues values, std::function<void()> whenDone)
    : m_values(std::move(values)),
      m_task(
          [this, inputFileName = std::move(inputFileName), options = std::move(options)]() mutable {
              options.cancel = &m_cancel;
              options.progress = nullptr;
              // A pipe or a device gives its bytes once, and opening it again would wait for a
              // writer: its values keep no line.
              if (!regularFileSize(inputFileName)) {
                  m_values->linesFound();
                  return;
              }
              try {
                  findSuspiciousValueLines(inputFileName, options, *m_values);
              } catch (const RunCancelled&) {
                  m_values.reset();
              }
          },
          std::move(whenDone)) {}

BackgroundValueLines::~BackgroundValueLines() {
    m_cancel = true;
    m_task.join();
}

std::optional<SuspiciousValues> BackgroundValueLines::result() {
    m_task.wait();
    return std::move(m_values);
}

} // namespace calvane
