#pragma once

#include "table/save/file_identity.h"
#include "table/save/summary_file.h"
#include "table/summary/table_summary.h"
#include "table/text/code_page.h"

#include <string>

namespace calvane {

// Saves the summary at path as the kind of file its name asks for (see summaryFormatOf): the
// semicolon file in the code page, or a workbook. A workbook is made in full in a private
// folder of the system's temporary folder first, then saved as the semicolon file is (see
// SaveToFile), with the same guarantees: an existing file is left as it was on any failure,
// replaced whole or overwritten in place. Throws TableError with the user's message.
void saveSummary(TableSummary& summary, CodePage codePage, const std::string& path,
                 const SaveRules& rules = {});

} // namespace calvane
