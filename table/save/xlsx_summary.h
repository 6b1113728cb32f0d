#pragma once

#include "table/summary/table_summary.h"

#include <string>

namespace calvane {

// Writes the summary as an Office Open XML workbook at file (UTF-8), its sheet « Résumé » made row
// by row through temporary files in scratchFolder (see writeSummaryCells for its cells). Throws
// TableError naming shownPath, the file the user asked for.
void writeXlsxSummary(TableSummary& summary, const std::string& file,
                      const std::string& scratchFolder, const std::string& shownPath);

} // namespace calvane
