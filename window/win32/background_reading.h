#pragma once

#include "table/core/field_list.h"
#include "table/run_audit.h"
#include "table/table_options.h"

#include <windows.h>

#include <functional>
#include <string>

namespace calvane {

class BackgroundReading;
class BackgroundTask;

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

// Runs work (a save) on a thread of its own, without a dialog, while a message loop of its own
// keeps the owner painting and its input refused. While it runs, current points to it, so that
// the owner's window procedure can wait for it. A WM_QUIT met meanwhile is posted again once the
// work has ended, never before: a save is not left half done. Rethrows the work's failure as it
// was thrown.
void runInBackground(HWND owner, std::function<void()> work, BackgroundTask*& current);

} // namespace calvane
