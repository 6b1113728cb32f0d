#pragma once

#include "table/core/field_list.h"
#include "table/run_audit.h"
#include "table/table_options.h"

#include <functional>
#include <string>

class QWidget;

namespace calvane {

// ProcessCSVFile for the window: the engine reads on a thread of its own while the window goes
// on painting and keeps the user's input away, as a modal dialog would. A reading that lasts
// more than half a second shows its progress in a modal dialog, from which the user may cancel.
// Returns true with output (and audit, when given) filled; false when the user cancelled (output
// untouched); rethrows the engine's failure as it was thrown.
bool processCsvFileInBackground(QWidget* owner, const std::string& inputFileName, FieldList& output,
                                TableOptions options, RunAudit* audit = nullptr);

// Runs work (a save) on a thread of its own while the window goes on painting and keeps the
// user's input away, without a dialog; rethrows its failure as it was thrown.
void runInBackground(QWidget* owner, std::function<void()> work);

} // namespace calvane
