#pragma once

#include "table/summary/table_summary.h"

#include <string>

namespace calvane {

// Writes the summary as an OpenDocument spreadsheet at file (UTF-8), its sheet « Résumé » written
// row by row into scratchFolder before it is compressed (see writeSummaryCells for its cells).
// Throws TableError naming shownPath, the file the user asked for.
void writeOdsSummary(TableSummary& summary, const std::string& file,
                     const std::string& scratchFolder, const std::string& shownPath);

} // namespace calvane
