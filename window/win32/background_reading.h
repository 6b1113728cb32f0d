#pragma once

#include "table/core/field_list.h"
#include "table/run_audit.h"
#include "table/table_options.h"

#include "window/run/background_task.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>

namespace calvane {

class BackgroundReading;

// ProcessCSVFile for the window: the engine reads on a thread of its own while a message loop
// of its own keeps the owner painting, its input refused as a modal dialog's owner's is. A
// reading that lasts more than half a second shows its progress in a dialog in the owner's
// font, from which the user may cancel. While it runs, current points to the reading, so that
// the owner's window procedure can stop it. A WM_QUIT met meanwhile stops the reading and is
// posted again for the outer loop. Returns true with output (and audit, when given) filled;
// false when the reading was cancelled (output untouched); rethrows the engine's failure as it
// was thrown.
bool processCsvFileInBackground(HWND owner, HFONT font, const std::string& inputFileName,
                                FieldList& output, TableOptions options, RunAudit* audit,
                                BackgroundReading*& current);

// A save on a thread of its own, which the owner's window procedure may cancel (when the window
// closes) or wait for (when the session ends). save gets the flag to watch (see
// SaveRules::cancel) and ends by throwing RunCancelled when it is set.
class BackgroundSave {
  public:
    // Starts at once.
    BackgroundSave(std::function<void(const std::atomic<bool>* cancel)> save,
                   std::function<void()> whenDone);
    BackgroundSave(const BackgroundSave&) = delete;
    BackgroundSave& operator=(const BackgroundSave&) = delete;

    bool finished() const { return m_task.finished(); }
    // Asks the save to stop, the old file as it was; harmless once it has ended.
    void cancel() { m_cancel = true; }
    // Waits for the end of the save, however it ends.
    void join() { m_task.join(); }
    // Waits for the end of the save. True once saved; false when cancelled; rethrows the save's
    // failure as it was thrown.
    bool result();

  private:
    std::atomic<bool> m_cancel = false;
    bool m_cancelled = false;
    // Last, so that it is the first to go: the save's thread ends before what it uses.
    BackgroundTask m_task;
};

// Runs a save of outputFileName on a thread of its own, as the reading runs: a save that lasts
// more than half a second (a pipe whose reader does not read) shows the progress dialog, named
// « Enregistrement en cours », from which the user may cancel. While it runs, current points to
// it, so that the owner's window procedure can cancel it or wait for it. A WM_QUIT met meanwhile
// cancels it and is posted again for the outer loop. True once saved; false when cancelled, the
// old file as it was; rethrows the save's failure as it was thrown.
bool saveInBackground(HWND owner, HFONT font, const std::string& outputFileName,
                      std::function<void(const std::atomic<bool>* cancel)> save,
                      BackgroundSave*& current);

} // namespace calvane
