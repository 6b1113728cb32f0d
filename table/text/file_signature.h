#pragma once

#include <cstddef>
#include <string_view>

namespace calvane {

// What a file's first bytes say it is, when they carry no byte-order mark: a spreadsheet's
// workbook, which no text reading makes a table of, or UTF-16 that a code page reads as text cut
// short at its first zero byte.
enum class FileSignature {
    Text,
    ZipWorkbook,      // PK 03 04: an .xlsx or .ods workbook (a ZIP archive)
    OleWorkbook,      // D0 CF 11 E0 A1 B1 1A E1: an .xls workbook (an OLE compound file)
    Utf16WithoutMark, // every other byte zero, the others not
};

// The bytes fileSignature looks at: a file's first ones, fewer only when the file is shorter.
inline constexpr std::size_t signatureBytes = 8;

// A workbook's signature is certain; UTF-16 is a guess from the first few characters, which in
// a table's header are most often ASCII or Latin letters, one byte of each pair zero.
FileSignature fileSignature(std::string_view firstBytes);

} // namespace calvane
