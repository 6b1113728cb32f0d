#include "table/workbook/workbook_stream.h"

#include "table/core/table_error.h"
#include "table/text/byte_buffer.h"
#include "table/text/code_page.h"
#include "table/text/input_file.h"
#include "table/text/text_stream.h"
#include "table/workbook/ods_sheet.h"
#include "table/workbook/sheet_choice.h"
#include "table/workbook/sheet_lines.h"
#include "table/workbook/workbook_messages.h"
#include "table/workbook/xlsx_workbook.h"
#include "table/workbook/xml_reader.h"
#include "table/workbook/zip_archive.h"

#include <cerrno>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace calvane {

namespace {

ZipArchive openArchive(int fd, std::string_view firstBytes, const std::string& path) {
    if (regularFileBytesLeft(fd))
        return ZipArchive::inFile(fd, path);
    std::string bytes(firstBytes);
    constexpr std::size_t step = 1 << 20;
    for (;;) {
        const std::size_t old = bytes.size();
        bytes.resize(old + step);
        const std::ptrdiff_t count = readDescriptor(fd, bytes.data() + old, step);
        if (count < 0)
            throw TableError(cannotReadFileMessage(path, errno));
        bytes.resize(old + static_cast<std::size_t>(count));
        if (count == 0)
            return ZipArchive::inBytes(std::move(bytes), path);
    }
}

// The sheet's lines, made as they are read: the XML of the sheet parsed a piece at a time.
class WorkbookStream final : public TextStream {
  public:
    WorkbookStream(ZipArchive archive, const SheetReading& reading)
        : TextStream(TextEncoding::Utf8, false, ByteOrderMark::None), m_archive(std::move(archive)),
          m_lines(reading.fieldSeparator) {}

    bool read(ByteBuffer& out, std::size_t maxBytes) override {
        std::string& lines = m_lines.lines();
        while (lines.size() < maxBytes && m_reader && m_reader->step()) {
        }
        if (!m_reader || lines.size() < maxBytes)
            finish();
        out.append(lines);
        const bool more = !lines.empty();
        lines.clear();
        return more;
    }
    bool cut() const override { return false; }

    ZipArchive m_archive;
    SheetLines m_lines;
    std::optional<XlsxWorkbook> m_xlsx;
    std::unique_ptr<XmlHandler> m_handler;
    std::unique_ptr<XmlReader> m_reader;
    // Said once the sheet's XML is all read; a missing sheet of an .ods is known only then.
    std::function<void()> m_onEnd;

  private:
    void finish() {
        m_reader.reset();
        if (m_onEnd)
            std::exchange(m_onEnd, nullptr)();
    }
};

} // namespace

std::unique_ptr<TextStream> openWorkbookStream(int fd, std::string_view firstBytes,
                                               const std::string& path,
                                               const SheetReading& reading) {
    auto stream = std::make_unique<WorkbookStream>(openArchive(fd, firstBytes, path), reading);
    const ZipArchive& archive = stream->m_archive;
    const SheetChoice choice(reading.sheet);
    if (archive.has(xlsxWorkbookEntry)) {
        const XlsxWorkbook& workbook = stream->m_xlsx.emplace(readXlsxWorkbook(archive, path));
        std::optional<std::size_t> chosen;
        for (std::size_t i = 0; i < workbook.sheetNames.size() && !chosen; ++i)
            if (choice.chooses(i, workbook.sheetNames[i]))
                chosen = i;
        if (!chosen)
            throw TableError(missingSheetMessage(path, reading.sheet, workbook.sheetNames));
        const std::string& entry = workbook.sheetEntries[*chosen];
        stream->m_handler =
            std::make_unique<XlsxSheetHandler>(workbook, stream->m_lines, reading.decimalSeparator);
        stream->m_reader =
            std::make_unique<XmlReader>(archive.open(entry), entry, *stream->m_handler, path);
        return stream;
    }
    if (archive.has(odsMimeTypeEntry) && isSpreadsheetMimeType(archive.read(odsMimeTypeEntry))) {
        auto handler =
            std::make_unique<OdsSheetHandler>(choice, stream->m_lines, reading.decimalSeparator);
        const OdsSheetHandler& sheet = *handler;
        stream->m_handler = std::move(handler);
        stream->m_reader = std::make_unique<XmlReader>(archive.open(odsContentEntry),
                                                       odsContentEntry, *stream->m_handler, path);
        stream->m_onEnd = [&sheet, &path, reading] {
            if (!sheet.found())
                throw TableError(missingSheetMessage(path, reading.sheet, sheet.sheetNames()));
        };
        return stream;
    }
    throw TableError(notAWorkbookMessage(path));
}

} // namespace calvane
