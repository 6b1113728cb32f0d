/*
 * Turns the chosen sheet of a ZIP workbook into a text stream. openWorkbookStream turns OLE files
 * away, opens the archive and hands it to a WorkbookStream, whose constructor picks the format by
 * the archive's entries and sets up an XML reader that writes rows into m_lines. Each read() then
 * steps that reader until enough text has gathered and moves it to the caller. An .xlsx has its
 * sheet looked up before any row is read, while an .ods can report a missing sheet only from
 * finish().
 */
#include "table/workbook/workbook_stream.h"

#include "table/core/table_error.h"
#include "table/text/byte_buffer.h"
#include "table/text/code_page.h"
#include "table/text/file_signature.h"
#include "table/text/input_file.h"
#include "table/text/text_stream.h"
#include "table/workbook/compound_file.h"
#include "table/workbook/ods_sheet.h"
#include "table/workbook/parallel_xlsx_sheet.h"
#include "table/workbook/sheet_choice.h"
#include "table/workbook/sheet_lines.h"
#include "table/workbook/workbook_messages.h"
#include "table/workbook/xlsx_workbook.h"
#include "table/workbook/xml_reader.h"
#include "table/workbook/zip_archive.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace calvane {

namespace {

ZipArchive openArchive(int fd, std::string_view firstBytes, const std::string& path) {
    if (regularFileRest(fd))
        return ZipArchive::inFile(fd, path);
    // The bytes already read to tell the file's type are gone from a pipe, so the archive has to
    // begin with them.
    std::string bytes(firstBytes);
    constexpr std::size_t step = 1 << 20;
    for (;;) {
        const std::size_t old = bytes.size();
        bytes.resize(old + step);
        const std::ptrdiff_t count = readDescriptor(fd, bytes.data() + old, step);
        if (count < 0)
            throw TableError(cannotReadFileMessage(path, errno));
        // The buffer grows by a whole step before each read and is cut back to what came: 4096
        // bytes read leave old + 4096. At the end of the input count is 0, which takes the unused
        // step off before the archive gets the bytes.
        bytes.resize(old + static_cast<std::size_t>(count));
        if (count == 0)
            return ZipArchive::inBytes(std::move(bytes), path);
    }
}

// The sheet's lines, made as they are read: the XML of the sheet parsed a piece at a time.
class WorkbookStream final : public TextStream {
  public:
    WorkbookStream(ZipArchive archive, const SheetReading& reading, const std::string& path)
        : TextStream(TextEncoding::Utf8, false, ByteOrderMark::None), m_archive(std::move(archive)),
          m_lines(reading.fieldSeparator) {
        const SheetChoice choice(reading.sheet);
        if (m_archive.has(xlsxWorkbookEntry))
            openXlsxSheet(choice, reading, path);
        else if (m_archive.has(odsMimeTypeEntry) &&
                 isSpreadsheetMimeType(m_archive.read(odsMimeTypeEntry)))
            openOdsSheet(choice, reading, path);
        else
            throw TableError(notAWorkbookMessage(path));
    }

    // maxBytes is a threshold and not a hard limit: what the last step adds beyond it is handed
    // over too. The lines are cleared in place once copied, so m_lines holds only what has not
    // been given yet.
    bool read(ByteBuffer& out, std::size_t maxBytes) override {
        std::string& lines = m_lines.lines();
        while (lines.size() < maxBytes && m_reader && m_reader->step()) {
        }
        // Too few lines after the loop mean that the reader has nothing more. finish() comes
        // before the append, so a missing .ods sheet throws instead of passing for an empty one.
        if (!m_reader || lines.size() < maxBytes)
            finish();
        out.append(lines);
        const bool more = !lines.empty();
        lines.clear();
        return more;
    }
    bool cut() const override { return false; }
    bool fromWorkbook() const override { return true; }
    std::vector<std::uint64_t> dateCells() const override { return m_lines.dateCells(); }
    // For an .ods these are the names met so far, complete only when the content has been read to
    // its end.
    std::vector<std::string> sheetNames() const override {
        if (m_xlsx)
            return m_xlsx->sheetNames;
        return m_ods ? m_ods->sheetNames() : std::vector<std::string>{};
    }

  private:
    void openXlsxSheet(const SheetChoice& choice, const SheetReading& reading,
                       const std::string& path) {
        // The workbook is kept in the stream because the sheet's reader is given a reference to it
        // and sheetNames() needs it later.
        const XlsxWorkbook& workbook = m_xlsx.emplace(readXlsxWorkbook(m_archive, path));
        std::size_t chosen = 0;
        // The first sheet that matches wins. Without a match chosen stops at the count of sheets,
        // which is also what a workbook with no sheets gives at once.
        while (chosen < workbook.sheetNames.size() &&
               !choice.chooses(chosen, workbook.sheetNames[chosen]))
            ++chosen;
        if (chosen == workbook.sheetNames.size())
            throw TableError(missingSheetMessage(path, reading.sheet, workbook.sheetNames));
        const std::string& entry = workbook.sheetEntries[chosen];
        m_rows = std::make_unique<XlsxSheetRows>(m_lines);
        m_reader = std::make_unique<ParallelXlsxSheet>(m_archive, entry, workbook, *m_rows,
                                                       reading.fieldSeparator,
                                                       reading.decimalSeparator, path);
    }

    // A missing sheet of an .ods is known only once its content is all read.
    void openOdsSheet(const SheetChoice& choice, const SheetReading& reading,
                      const std::string& path) {
        auto handler = std::make_unique<OdsSheetHandler>(choice, m_lines, reading.decimalSeparator,
                                                         reading.allSheetNames);
        const OdsSheetHandler& sheet = *handler;
        // The plain pointer is taken before the handler's ownership moves to m_handler; it keeps
        // access to found() and sheetNames(), which XmlHandler is not used for here.
        m_ods = handler.get();
        m_handler = std::move(handler);
        m_reader = std::make_unique<XmlReader>(m_archive.open(odsContentEntry), odsContentEntry,
                                               *m_handler, path);
        m_onEnd = [&sheet, &path, wanted = reading.sheet] {
            if (!sheet.found())
                throw TableError(missingSheetMessage(path, wanted, sheet.sheetNames()));
        };
    }

    // Runs again harmlessly on later reads: the reader is already gone, and the end check is taken
    // out of m_onEnd before it is called, so it happens once even when it throws.
    void finish() {
        m_reader.reset();
        if (m_onEnd)
            std::exchange(m_onEnd, nullptr)();
    }

    // The order of these members counts: they are destroyed from the last to the first, so the
    // reader goes before the handler, rows and lines it writes through.
    ZipArchive m_archive;
    SheetLines m_lines;
    std::optional<XlsxWorkbook> m_xlsx;
    std::unique_ptr<XlsxSheetRows> m_rows;
    std::unique_ptr<XmlHandler> m_handler;
    const OdsSheetHandler* m_ods = nullptr; // m_handler, for an .ods
    std::unique_ptr<XmlStepper> m_reader;
    std::function<void()> m_onEnd;
};

} // namespace

std::unique_ptr<TextStream> openWorkbookStream(int fd, std::string_view firstBytes,
                                               const std::string& path,
                                               const SheetReading& reading) {
    // An OLE file is no ZIP, so it is turned away before the archive is opened; the test only
    // picks between the message for encryption and the one for .xls.
    if (fileSignature(firstBytes) == FileSignature::OleWorkbook)
        throw TableError(isEncryptedOfficeFile(fd, firstBytes, path)
                             ? encryptedWorkbookMessage(path)
                             : workbookMessage(path, ".xls"));
    return std::make_unique<WorkbookStream>(openArchive(fd, firstBytes, path), reading, path);
}

} // namespace calvane
