#include "window/run/background_reading.h"

#include "table/core/run_cancelled.h"
#include "table/process_csv_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace calvane {

namespace {

std::string fileNameOf(const std::string& path) {
    const std::u8string name =
        std::filesystem::path(std::u8string(path.begin(), path.end())).filename().u8string();
    return std::string(name.begin(), name.end());
}

} // namespace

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
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
        return std::nullopt;
    return size;
}

int progressBarPosition(std::uint64_t bytesDone, std::uint64_t totalBytes) {
    if (totalBytes == 0)
        return progressBarSteps;
    // Exact in 64 bits for any file below 18 petabytes.
    return static_cast<int>(std::min(bytesDone, totalBytes) * progressBarSteps / totalBytes);
}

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
                  ProcessCSVFile(m_inputFileName, m_lines, options, audit);
              } catch (const RunCancelled&) {
                  m_cancelled = true;
              }
          },
          std::move(whenDone)) {}

BackgroundReading::~BackgroundReading() {
    stop();
}

void BackgroundReading::stop() {
    m_cancel = true;
    m_task.join();
}

bool BackgroundReading::result(FieldList& output) {
    m_task.wait();
    if (m_cancelled)
        return false;
    output = std::move(m_lines);
    return true;
}

} // namespace calvane
