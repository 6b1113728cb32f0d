#pragma once

#include "table/summary/table_summary.h"

#include <filesystem>
#include <string>

namespace calvane {

// Writes the summary as an Office Open XML workbook at file, its sheet « Résumé » made row by row
// through temporary files in scratchFolder (see writeSummaryCells for its cells). Throws
// TableError naming shownPath, the file the user asked for.
void writeXlsxSummary(TableSummary& summary, const std::filesystem::path& file,
                      const std::filesystem::path& scratchFolder, const std::string& shownPath);

} // namespace calvane
