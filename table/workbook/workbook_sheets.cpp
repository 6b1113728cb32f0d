/*
 * Lists the sheet names of a workbook for callers that do not want its cells. The opening bytes
 * are looked at first, then the file is opened as an archive whose entries decide the format, the
 * Office Open XML one before OpenDocument. Anything but a ZIP in a regular file gives an empty
 * list, and a ZIP of neither format throws.
 */
#include "table/workbook/workbook_sheets.h"

#include "table/core/table_error.h"
#include "table/text/file_signature.h"
#include "table/text/input_file.h"
#include "table/workbook/ods_sheet.h"
#include "table/workbook/sheet_choice.h"
#include "table/workbook/sheet_lines.h"
#include "table/workbook/workbook_messages.h"
#include "table/workbook/xlsx_workbook.h"
#include "table/workbook/xml_reader.h"
#include "table/workbook/zip_archive.h"

#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calvane {

namespace {

bool startsAsZipWorkbook(int fd, const std::string& path) {
    char bytes[signatureBytes];
    std::size_t count = 0;
    // A read may give fewer bytes than asked, so reading goes on until the signature is whole or
    // the file ends; a shorter file is judged by what it has.
    while (count < signatureBytes) {
        const std::ptrdiff_t read = readDescriptor(fd, bytes + count, signatureBytes - count);
        if (read < 0)
            throw TableError(cannotReadFileMessage(path, errno));
        if (read == 0)
            break;
        count += static_cast<std::size_t>(read);
    }
    return fileSignature(std::string_view(bytes, count)) == FileSignature::ZipWorkbook;
}

// An OpenDocument spreadsheet names its sheets only in its content: a choice of no sheet reads
// all of it, its cells left aside.
std::vector<std::string> odsSheetNames(const ZipArchive& archive, const std::string& path) {
    // Nobody takes these lines: the handler only needs somewhere to write, and the separator has
    // no bearing on the names.
    SheetLines unread(';');
    OdsSheetHandler handler(SheetChoice("0"), unread, "");
    XmlReader(archive.open(odsContentEntry), odsContentEntry, handler, path).readAll();
    return handler.sheetNames();
}

} // namespace

std::vector<std::string> workbookSheetNames(const std::string& inputFileName) {
    const std::string path = fullPath(inputFileName);
    const InputFile file(inputFileName, path);
    // The order matters: the signature test takes bytes from the descriptor, which a pipe could
    // not give again.
    if (!regularFileRest(file.descriptor()) || !startsAsZipWorkbook(file.descriptor(), path))
        return {};
    const ZipArchive archive = ZipArchive::inFile(file.descriptor(), path);
    if (archive.has(xlsxWorkbookEntry))
        return readXlsxWorkbook(archive, path).sheetNames;
    if (archive.has(odsMimeTypeEntry) && isSpreadsheetMimeType(archive.read(odsMimeTypeEntry)))
        return odsSheetNames(archive, path);
    throw TableError(notAWorkbookMessage(path));
}

} // namespace calvane
