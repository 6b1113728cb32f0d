#pragma once

#include "table/summary/table_summary.h"

#include <filesystem>
#include <string>

namespace calvane {

// Writes the summary as an OpenDocument spreadsheet at file, its sheet « Résumé » written row by
// row into scratchFolder before it is compressed (see writeSummaryCells for its cells). Throws
// TableError naming shownPath, the file the user asked for.
void writeOdsSummary(TableSummary& summary, const std::filesystem::path& file,
                     const std::filesystem::path& scratchFolder, const std::string& shownPath);

} // namespace calvane
