#pragma once

#include "table/core/field_list.h"
#include "table/run_audit.h"
#include "table/table_options.h"
#include "window/run/background_task.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace calvane {

// Short readings end before any dialog appears, so they look as they always did.
inline constexpr std::chrono::milliseconds progressDialogDelay{500};
// Often enough for a bar that moves smoothly, seldom enough to cost nothing.
inline constexpr std::chrono::milliseconds progressBarRefresh{100};
// A progress bar counts in thousandths: a file of several gigabytes does not fit an int.
inline constexpr int progressBarSteps = 1000;

// The progress dialog's texts, the same in every window (UTF-8).
inline constexpr const char* progressDialogCaption = "Lecture en cours";
inline constexpr const char* progressCancelButton = "Annuler";
inline constexpr const char* progressCancellingLabel = "Annulation…";
// The dialog's label while it reads: « Lecture de NOM… », NOM being the file's name without its
// folder (UTF-8 path).
std::string readingLabel(const std::string& inputFileName);
// The same dialog for a save that lasts (a pipe whose reader does not read, a file another
// program holds locked): « Enregistrement de NOM… ».
inline constexpr const char* savingDialogCaption = "Enregistrement en cours";
std::string savingLabel(const std::string& outputFileName);

// The size of a regular file (UTF-8 path), which a progress bar runs to; a pipe, a device or a
// file that cannot be looked at has none, and gets a busy bar.
std::optional<std::uint64_t> regularFileSize(const std::string& path);

// How far along a bar of progressBarSteps steps is after bytesDone bytes of totalBytes.
int progressBarPosition(std::uint64_t bytesDone, std::uint64_t totalBytes);

// The reading of a table as a BackgroundTask. The window polls bytesDone for its bar and may ask
// to cancel. However the object is left, the engine is told to stop and waited for.
class BackgroundReading {
  public:
    // Starts at once. The audit, when given, must outlive the object.
    BackgroundReading(std::string inputFileName, TableOptions options, RunAudit* audit,
                      std::function<void()> whenDone);
    ~BackgroundReading();
    BackgroundReading(const BackgroundReading&) = delete;
    BackgroundReading& operator=(const BackgroundReading&) = delete;

    const std::string& inputFileName() const { return m_inputFileName; }
    std::uint64_t bytesDone() const { return m_bytesDone.load(std::memory_order_relaxed); }
    bool finished() const { return m_task.finished(); }
    // Asks the engine to stop where it is; harmless once it has ended.
    void cancel() { m_cancel = true; }
    // Asks the engine to stop and waits until it has: for a window that must be done with the
    // run before it returns, as when the session ends.
    void stop();

    // Waits for the end of the reading. True with output filled; false when it was cancelled
    // (output untouched); rethrows the engine's failure as it was thrown.
    bool result(FieldList& output);

  private:
    std::string m_inputFileName;
    std::atomic<bool> m_cancel = false;
    std::atomic<std::uint64_t> m_bytesDone = 0;
    FieldList m_lines;
    bool m_cancelled = false;
    // Last, so that it is the first to go: the engine's thread ends before what it uses.
    BackgroundTask m_task;
};

} // namespace calvane
