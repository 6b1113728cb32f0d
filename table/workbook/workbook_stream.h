#pragma once

#include "table/text/text_stream.h"

#include <memory>
#include <string>
#include <string_view>

namespace calvane {

// How a workbook's sheet is made into the lines the engine parses.
struct SheetReading {
    // The sheet, by number or name (see SheetChoice); empty for the first.
    std::string sheet;
    // The UTF-8 bytes of the decimal separator that numeric cells are written with.
    std::string decimalSeparator;
    char fieldSeparator = ';';
    // The names of all the sheets are wanted (see TextStream::sheetNames): an .ods is then read
    // to the end of its content, past the chosen sheet.
    bool allSheetNames = false;
};

// The chosen sheet of the ZIP workbook (.xlsx, .xlsm, .ods: known by its entries) that fd reads
// and whose first bytes, firstBytes, have been read already, as UTF-8 lines of the line codec,
// streamed. A regular file is read where it is, a pipe whole first. A damaged or encrypted
// workbook, a ZIP that is none, a missing sheet or a ZIP bomb throws TableError naming path, and
// so does an OLE compound file: an .xls, or a workbook that Excel encrypted with a password.
std::unique_ptr<TextStream> openWorkbookStream(int fd, std::string_view firstBytes,
                                               const std::string& path,
                                               const SheetReading& reading);

} // namespace calvane
