/*
 * Summarises a table file on a task's thread while a window shows how far it has got. The engine's
 * thread and the window share two atomics, the cancel flag and the byte count; the summary itself
 * is a plain member, so it may be read only after waiting for the task. The timers poll the
 * reading through ProgressSource and drive the dialog through ProgressView, and the small helpers
 * supply its labels and bar position.
 */
#include "window/run/background_reading.h"

#include "table/core/run_cancelled.h"
#include "table/process_csv_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <type_traits>
#include <utility>

namespace calvane {

std::string fileNameOf(const std::string& path) {
    const std::u8string name =
        std::filesystem::path(std::u8string(path.begin(), path.end())).filename().u8string();
    return std::string(name.begin(), name.end());
}

std::string readingLabel(const std::string& inputFileName) {
    return "Lecture de " + fileNameOf(inputFileName) + "…";
}

std::string savingLabel(const std::string& outputFileName) {
    return "Enregistrement de " + fileNameOf(outputFileName) + "…";
}

std::optional<std::uint64_t> regularFileSize(const std::string& path) {
    const std::filesystem::path file(std::u8string(path.begin(), path.end()));
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return std::nullopt;
    // The file may vanish between the two calls, so this one's error is checked too.
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
        return std::nullopt;
    return size;
}

// Rounds down: 1,500 bytes of 6,000 give 250. An empty file counts as full, which avoids dividing
// by zero, and a count past the total stays at 1000.
int progressBarPosition(std::uint64_t bytesDone, std::uint64_t totalBytes) {
    if (totalBytes == 0)
        return progressBarSteps;
    // Exact in 64 bits for any file below 18 petabytes.
    return static_cast<int>(std::min(bytesDone, totalBytes) * progressBarSteps / totalBytes);
}

const std::array<ProgressTimer, 2> progressTimers{
    ProgressTimer{progressDialogDelay, false,
                  [](const ProgressSource& work, ProgressView& dialog) {
                      if (!work.finished())
                          dialog.appear();
                  }},
    ProgressTimer{progressBarRefresh, true,
                  [](const ProgressSource& work, ProgressView& dialog) {
                      dialog.setBytesDone(work.bytesDone());
                  }},
};

BackgroundReading::BackgroundReading(std::string inputFileName, TableOptions options,
                                     RunAudit* audit, std::function<void()> whenDone)
    : m_inputFileName(std::move(inputFileName)),
      m_task(
          [this, options = std::move(options), audit]() mutable {
              options.cancel = &m_cancel;
              // Called on the engine's thread: it only leaves the count for the bar to pick up.
              options.progress = [this](std::uint64_t done) {
                  m_bytesDone.store(done, std::memory_order_relaxed);
              };
              try {
                  // Any exception but RunCancelled leaves the lambda for the task to deal with.
                  m_summary = summariseCsvFile(m_inputFileName, options, audit);
              } catch (const RunCancelled&) {
                  m_summary.reset();
              }
          },
          std::move(whenDone)) {}

BackgroundReading::~BackgroundReading() {
    stop();
}

void BackgroundReading::stop() {
    // Set before the join, which would otherwise last until the whole file was read.
    m_cancel = true;
    m_task.join();
}

// Call it once: the summary is moved out.
std::optional<TableSummary> BackgroundReading::result() {
    m_task.wait();
    return std::move(m_summary);
}

} // namespace calvane
