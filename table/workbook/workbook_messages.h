#pragma once

#include <string>
#include <vector>

namespace calvane {

// The texts of the failures of reading a workbook, each naming the file (pass fullPath()).

// The ZIP archive or the XML in it cannot be read; detail says where and why.
std::string damagedWorkbookMessage(const std::string& path, const std::string& detail);
// An entry of the archive is encrypted.
std::string encryptedWorkbookMessage(const std::string& path);
// A ZIP archive without the entries of an .xlsx, .xlsm or .ods workbook.
std::string notAWorkbookMessage(const std::string& path);
// The sheet asked for is not among the workbook's sheets, or it has none.
std::string missingSheetMessage(const std::string& path, const std::string& sheet,
                                const std::vector<std::string>& sheets);
// An entry inflates beyond what any workbook's does: a ZIP bomb, refused before it is read.
std::string inflatingEntryMessage(const std::string& path, const std::string& entry);

} // namespace calvane
