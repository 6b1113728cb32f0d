#pragma once

#include <string>
#include <vector>

namespace calvane {

// The names of the sheets of the workbook (.xlsx, .xlsm, .ods) at the UTF-8 path inputFileName,
// in the workbook's order, for a window to list; none for a text table, and none for a pipe or a
// device, which one reading uses up. A damaged workbook, a ZIP that is none or a file that cannot
// be opened throws TableError naming the file.
std::vector<std::string> workbookSheetNames(const std::string& inputFileName);

} // namespace calvane
