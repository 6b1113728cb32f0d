#include "table/workbook/parallel_xlsx_sheet.h"

#include "table/core/usable_processors.h"
#include "table/core/worker_pool.h"
#include "table/workbook/prefetched_entry.h"
#include "table/workbook/sheet_lines.h"
#include "table/workbook/xlsx_workbook.h"
#include "table/workbook/xml_cuts.h"
#include "table/workbook/xml_reader.h"
#include "table/workbook/zip_archive.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace calvane {

namespace {

// A row as a piece's parser finds it, kept until the rows before it are handed on.
struct FoundRow {
    std::optional<std::uint64_t> number;
    SheetRow row;
};

class RowCollector final : public XlsxRowSink {
  public:
    void row(std::optional<std::uint64_t> number, const SheetRow& row) override {
        rows.push_back({number, row});
    }
    std::vector<FoundRow> rows;
};

// The rows of a sheet read again from its start, past those already handed on.
class RowsPast final : public XlsxRowSink {
  public:
    RowsPast(XlsxRowSink& rows, std::uint64_t handedOn) : m_rows(rows), m_skipped(handedOn) {}
    void row(std::optional<std::uint64_t> number, const SheetRow& row) override {
        if (m_skipped > 0)
            --m_skipped;
        else
            m_rows.row(number, row);
    }

  private:
    XlsxRowSink& m_rows;
    std::uint64_t m_skipped;
};

struct Piece {
    std::string text;
    bool last = false;               // the document's end
    std::exception_ptr inputFailure; // the inflating's, after the text
    std::future<void> parsing;       // on a worker, with its failure (std::bad_alloc)
    bool parsable = true;            // no document type, not too long without a cut
    bool usable = false;             // it parsed apart as it does in the whole
    bool finished = false;           // the sheet's data ended in it
    std::vector<FoundRow> rows;
    std::string openTags;
};

// The XML declaration that begins a document, which tells its pieces their encoding.
std::string_view xmlDeclaration(std::string_view text) {
    const std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(byteOrderMark))
        text.remove_prefix(byteOrderMark.size());
    const std::size_t end = text.find("?>");
    if (!text.starts_with("<?xml") || end == std::string_view::npos)
        return {};
    return text.substr(0, end + 2);
}

// A piece that grows past this without a cut goes to the one parser: memory stays bounded.
constexpr std::size_t mostPieceBytes = std::size_t{64} << 20;

} // namespace

struct ParallelXlsxSheet::Reading {
    Reading(const ZipArchive& zipArchive, std::string name, const XlsxWorkbook& xlsxWorkbook,
            XlsxRowSink& sheetRows, char separator, std::string decimal, const std::string& shown,
            std::size_t bytes)
        : archive(zipArchive), entryName(std::move(name)), workbook(xlsxWorkbook), rows(sheetRows),
          fieldSeparator(separator), decimalSeparator(std::move(decimal)), path(shown),
          pieceBytes(bytes), entry(std::make_unique<PrefetchedEntry>(archive.open(entryName))),
          workerCount(std::clamp(usableProcessors(), 1u, 8u)) {}

    void parse(Piece& piece, std::string_view openTags) const {
        RowCollector collector;
        XlsxSheetHandler handler(workbook, collector, fieldSeparator, decimalSeparator);
        XmlPieceOutcome outcome = parseXmlPiece(openTags, piece.text, piece.last, handler);
        piece.finished = handler.finished();
        // The first piece, without open tags, gives them to the others.
        piece.usable = outcome.wellFormed &&
                       (openTags.empty() || piece.last || piece.finished || outcome.balanced);
        piece.rows = std::move(collector.rows);
        piece.openTags = std::move(outcome.openTags);
        piece.text = std::string();
    }

    // The next piece of the entry: up to a cut, or all the rest.
    std::unique_ptr<Piece> nextPiece() {
        auto piece = std::make_unique<Piece>();
        for (;;) {
            const std::size_t cut = cuts.next(pending, firstPiece ? 0 : pieceBytes);
            if (cut != XmlCuts::none) {
                piece->text = pending.substr(0, cut);
                pending.erase(0, cut);
                cuts.dropped(cut);
                return piece;
            }
            if (!cuts.cutting() || pending.size() > mostPieceBytes) {
                piece->parsable = false;
                inputDone = true;
                return piece;
            }
            std::string block;
            bool more = false;
            try {
                more = entry->next(block);
            } catch (...) {
                piece->inputFailure = std::current_exception();
            }
            if (!more) {
                inputDone = true;
                piece->last = !piece->inputFailure;
                piece->text = std::move(pending);
                pending = std::string();
                return piece;
            }
            pending += block;
        }
    }

    // Pieces in flight up to the most: the first parsed here, as the others need its open tags.
    void fill() {
        while (!inputDone && inFlight.size() < 2 * workerCount) {
            std::unique_ptr<Piece> piece = nextPiece();
            if (!piece->parsable) {
                // Unusable: the one parser reads the sheet.
            } else if (firstPiece) {
                const std::string declaration(xmlDeclaration(piece->text));
                parse(*piece, {});
                prefix = declaration + piece->openTags;
            } else {
                if (!pool)
                    pool = std::make_unique<WorkerPool>(workerCount);
                // Not shared with the task: a piece holding its own task's state would never go.
                Piece* parsed = piece.get();
                piece->parsing = pool->submitOrRun([this, parsed] { parse(*parsed, prefix); });
            }
            firstPiece = false;
            inFlight.push_back(std::move(piece));
        }
    }

    // The sheet to one parser from its start, its rows past those handed on.
    void readAgain() {
        pool.reset();
        inFlight.clear();
        entry.reset();
        pending = std::string();
        past = std::make_unique<RowsPast>(rows, handedOn);
        serialHandler =
            std::make_unique<XlsxSheetHandler>(workbook, *past, fieldSeparator, decimalSeparator);
        serial =
            std::make_unique<XmlReader>(archive.open(entryName), entryName, *serialHandler, path);
    }

    bool step() {
        if (serial)
            return serial->step();
        if (over)
            return false;
        fill();
        if (inFlight.empty()) {
            over = true;
            return false;
        }
        const std::unique_ptr<Piece> piece = std::move(inFlight.front());
        inFlight.pop_front();
        if (piece->parsing.valid())
            piece->parsing.get();
        if (!piece->usable) {
            readAgain();
            return true;
        }
        for (const FoundRow& found : piece->rows) {
            rows.row(found.number, found.row);
            ++handedOn;
        }
        // The whole reading stops at the sheet's data's end, whatever follows.
        if (piece->finished || piece->last) {
            over = true;
            return false;
        }
        if (piece->inputFailure)
            std::rethrow_exception(piece->inputFailure);
        return true;
    }

    const ZipArchive& archive;
    std::string entryName;
    const XlsxWorkbook& workbook;
    XlsxRowSink& rows;
    char fieldSeparator;
    std::string decimalSeparator;
    const std::string& path;
    std::size_t pieceBytes;

    std::unique_ptr<PrefetchedEntry> entry;
    std::string pending; // inflated, not yet in a piece
    XmlCuts cuts;
    bool inputDone = false;
    bool firstPiece = true;
    std::string prefix; // the declaration and start tags that begin every later piece
    std::deque<std::unique_ptr<Piece>> inFlight;
    std::uint64_t handedOn = 0;
    bool over = false;

    unsigned workerCount;
    // Last of what its tasks use: it finishes them before the rest goes.
    std::unique_ptr<WorkerPool> pool;

    std::unique_ptr<RowsPast> past;
    std::unique_ptr<XlsxSheetHandler> serialHandler;
    std::unique_ptr<XmlReader> serial;
};

ParallelXlsxSheet::ParallelXlsxSheet(const ZipArchive& archive, std::string entry,
                                     const XlsxWorkbook& workbook, XlsxRowSink& rows,
                                     char fieldSeparator, std::string decimalSeparator,
                                     const std::string& path, std::size_t pieceBytes)
    : m_reading(std::make_unique<Reading>(archive, std::move(entry), workbook, rows, fieldSeparator,
                                          std::move(decimalSeparator), path, pieceBytes)) {}

ParallelXlsxSheet::~ParallelXlsxSheet() = default;

bool ParallelXlsxSheet::step() {
    return m_reading->step();
}

} // namespace calvane
