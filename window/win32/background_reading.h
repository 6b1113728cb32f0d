#pragma once

#include "table/run_audit.h"
#include "table/summary/table_summary.h"
#include "table/table_options.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>

namespace calvane {

class BackgroundReading;
class BackgroundSave;

// summariseCsvFile for the window: the engine reads on a thread of its own while a message loop
// of its own keeps the owner painting, its input refused as a modal dialog's owner's is. A
// reading that lasts more than half a second shows its progress in a dialog in the owner's
// font, from which the user may cancel. While it runs, current points to the reading, so that
// the owner's window procedure can stop it. A WM_QUIT met meanwhile stops the reading and is
// posted again for the outer loop. Returns the summary (and fills audit, when given); nothing
// when the reading was cancelled; rethrows the engine's failure as it was thrown.
std::optional<TableSummary> summariseInBackground(HWND owner, HFONT font,
                                                  const std::string& inputFileName,
                                                  TableOptions options, RunAudit* audit,
                                                  BackgroundReading*& current);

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
