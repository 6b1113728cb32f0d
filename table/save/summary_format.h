#pragma once

#include <string_view>

namespace calvane {

// The kinds of file a summary is saved as.
enum class SummaryFormat {
    Csv,
    Xlsx, // Office Open XML workbook
    Ods,  // OpenDocument spreadsheet
};

// The kind the name of the file asks for: a name ending ".xlsx" or ".ods", in any letter case, is
// that workbook; every other name is the semicolon file.
SummaryFormat summaryFormatOf(std::string_view path);

} // namespace calvane
