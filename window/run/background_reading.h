#pragma once

#include "table/run_audit.h"
#include "table/summary/table_summary.h"
#include "table/table_options.h"
#include "window/run/background_task.h"

#include <array>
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
// The file's name without its folder (UTF-8 path).
std::string fileNameOf(const std::string& path);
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

// What a progress dialog follows: work on a thread of its own, and how many bytes it has done.
class ProgressSource {
  public:
    virtual bool finished() const = 0;
    // Work whose dialog has a busy bar (a save) has none to show.
    virtual std::uint64_t bytesDone() const = 0;

  protected:
    ProgressSource() = default;
    ~ProgressSource() = default;
    ProgressSource(const ProgressSource&) = delete;
    ProgressSource& operator=(const ProgressSource&) = delete;
};

// The reading of a table as a BackgroundTask. The window polls bytesDone for its bar and may ask
// to cancel. However the object is left, the engine is told to stop and waited for.
class BackgroundReading final : public ProgressSource {
  public:
    // Starts at once. The audit, when given, must outlive the object.
    BackgroundReading(std::string inputFileName, TableOptions options, RunAudit* audit,
                      std::function<void()> whenDone);
    ~BackgroundReading();
    BackgroundReading(const BackgroundReading&) = delete;
    BackgroundReading& operator=(const BackgroundReading&) = delete;

    const std::string& inputFileName() const { return m_inputFileName; }
    std::uint64_t bytesDone() const override { return m_bytesDone.load(std::memory_order_relaxed); }
    bool finished() const override { return m_task.finished(); }
    // Asks the engine to stop where it is; harmless once it has ended.
    void cancel() { m_cancel = true; }
    // Asks the engine to stop and waits until it has: for a window that must be done with the
    // run before it returns, as when the session ends.
    void stop();

    // Waits for the end of the reading and hands its summary over; nothing when it was
    // cancelled. Rethrows the engine's failure as it was thrown.
    std::optional<TableSummary> result();

  private:
    std::string m_inputFileName;
    std::atomic<bool> m_cancel = false;
    std::atomic<std::uint64_t> m_bytesDone = 0;
    std::optional<TableSummary> m_summary;
    // Last, so that it is the first to go: the engine's thread ends before what it uses.
    BackgroundTask m_task;
};

// What a reading's timers ask of its progress dialog; each toolkit's dialog draws it.
class ProgressView {
  public:
    // Puts the dialog on screen, modal over its owner.
    virtual void appear() = 0;
    virtual void setBytesDone(std::uint64_t bytesDone) = 0;

  protected:
    ProgressView() = default;
    ~ProgressView() = default;
    ProgressView(const ProgressView&) = delete;
    ProgressView& operator=(const ProgressView&) = delete;
};

// One timer of a reading's or a save's progress: how long it waits, whether it goes on, and what it
// does each time it fires.
struct ProgressTimer {
    std::chrono::milliseconds interval;
    bool repeats;
    void (*fire)(const ProgressSource& work, ProgressView& dialog);
};

// The timing of a reading's or a save's progress, the same in every window: the dialog appears
// once the work has lasted progressDialogDelay, unless it has ended by then, and its bar follows
// the bytes done every progressBarRefresh. Each toolkit runs one timer of its own for each,
// started in this order with the work, and calls fire when it fires.
extern const std::array<ProgressTimer, 2> progressTimers;

} // namespace calvane
