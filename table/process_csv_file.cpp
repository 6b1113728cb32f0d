#include "table/process_csv_file.h"

#include "table/core/piece_ring.h"
#include "table/core/run_cancelled.h"
#include "table/core/table_error.h"
#include "table/core/usable_processors.h"
#include "table/core/utf.h"
#include "table/core/worker_pool.h"
#include "table/outliers/suspicious_values.h"
#include "table/parse/chunk_parser.h"
#include "table/parse/chunk_result.h"
#include "table/parse/column_names.h"
#include "table/parse/decimal_separator.h"
#include "table/parse/foreign_separator.h"
#include "table/parse/line_codec.h"
#include "table/parse/number_syntax.h"
#include "table/parse/skipped_cells.h"
#include "table/parse/thousands_separators.h"
#include "table/species/group_name.h"
#include "table/species/species_registry.h"
#include "table/statistics/sharded_merge.h"
#include "table/statistics/species_statistics.h"
#include "table/statistics/statistic.h"
#include "table/summary/lost_characters.h"
#include "table/text/code_page.h"
#include "table/text/file_pieces.h"
#include "table/text/input_file.h"
#include "table/text/line_chunker.h"
#include "table/text/text_stream.h"
#include "table/workbook/workbook_stream.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace calvane {

namespace {

// The pieces in flight at a time: four a thread and two more, so that a reader whose piece is not
// taken in yet, because the pieces before it are slower, has others to read rather than waiting
// (with one a thread, eight readers waited so long that 15 processors were hardly faster than
// four); and no fewer than eight.
std::size_t piecesInFlight(unsigned threads) {
    return std::max<std::size_t>(4 * threads + 2, 8);
}

// The sizes of the pieces read at a time. The first ones are small, so that a small table still
// gives every thread a few; each round of one piece a thread doubles them, up to 256 KiB, or less
// where the pieces in flight (piecesInFlight) would hold more than 2 MiB of text (and two or three
// times that of numbers). With pieces that grow to 256 KiB instead of shrinking to 64 KiB as
// threads are added, and a shard of the species for every four threads rather than for each, a
// gigabyte is a few thousand hand-overs, not the hundreds of thousands that kept the threads
// waking each other.
class PieceSizes {
  public:
    // fixedBytes, when not 0, is the size of every piece.
    PieceSizes(unsigned threads, std::size_t fixedBytes)
        : m_threads(threads), m_bytes(fixedBytes ? fixedBytes : smallest),
          m_largest(fixedBytes ? fixedBytes : largestFor(threads)) {}

    std::size_t first() const { return m_bytes; }
    // Whether the pieces have stopped growing.
    bool grown() const { return m_bytes == m_largest; }
    // The size of the piece after the one just read.
    std::size_t next() {
        if (++m_pieces % m_threads == 0)
            m_bytes = std::min(2 * m_bytes, m_largest);
        return m_bytes;
    }

  private:
    static constexpr std::size_t smallest = std::size_t{1} << 16;
    static std::size_t largestFor(unsigned threads) {
        constexpr std::size_t inFlightBytes = std::size_t{1} << 21;
        constexpr std::size_t largest = std::size_t{1} << 18;
        return std::clamp(std::bit_floor(inFlightBytes / piecesInFlight(threads)), smallest,
                          largest);
    }

    unsigned m_threads;
    std::size_t m_bytes;
    std::size_t m_largest;
    std::size_t m_pieces = 0;
};

// The stretches of a file that pieces are read from, numbered in file order, as long as the pieces
// of PieceSizes: any thread may work out where stretch n lies, so that each takes the next
// number and reads its stretch itself.
class FileStretches {
  public:
    FileStretches(std::uint64_t begin, std::uint64_t end, PieceSizes sizes) : m_end(end) {
        // While they grow, where each starts; then all alike.
        std::uint64_t at = begin;
        std::size_t bytes = stretchBytes(sizes.first());
        for (; at < end && !sizes.grown(); bytes = stretchBytes(sizes.next())) {
            m_growingStarts.push_back(at);
            at += bytes;
        }
        m_steadyStart = at;
        m_steadyBytes = bytes;
        m_count = m_growingStarts.size() + (at < end ? (end - at + bytes - 1) / bytes : 0);
    }

    std::uint64_t count() const { return m_count; }
    // Stretch n, where n < count(): its first byte's offset and the one past its last.
    std::pair<std::uint64_t, std::uint64_t> operator[](std::uint64_t n) const {
        const std::size_t growing = m_growingStarts.size();
        if (n < growing)
            return {m_growingStarts[n],
                    std::min(m_end, n + 1 < growing ? m_growingStarts[n + 1] : m_steadyStart)};
        const std::uint64_t from = m_steadyStart + (n - growing) * m_steadyBytes;
        return {from, std::min(m_end, from + m_steadyBytes)};
    }

  private:
    // A stretch of a few bytes would mostly lie inside a line and make an empty piece, a piece
    // for nothing: none is shorter than a short line.
    static std::size_t stretchBytes(std::size_t pieceBytes) {
        constexpr std::size_t shortest = 64;
        return std::max(pieceBytes, shortest);
    }

    std::uint64_t m_end;
    std::vector<std::uint64_t> m_growingStarts;
    std::uint64_t m_steadyStart = 0;
    std::uint64_t m_steadyBytes = 0;
    std::uint64_t m_count = 0;
};

// The species' shards, each adding its species' numbers on a thread of its own: every shard
// looks at every line of every piece, so a shard for each thread costs more than it gains, and
// one for about four threads keeps the adding ahead of the reading.
unsigned shardsFor(unsigned threads) {
    return (threads + 3) / 4;
}

// The reader threads a run starts: one a processor it may use, but no more than eight. When one
// thread handed the pieces out, took their results back in file order and handed them to the
// shards, each through the pool's lock, fifteen readers took 0.63 s over a gigabyte against 0.20 s
// for eight, on a machine of fifteen processors, eight of them busy with other work.
unsigned readerThreads() {
    constexpr unsigned mostThatPay = 8;
    return std::min(usableProcessors(), mostThatPay);
}

// The marks of a missing value that exports write where a cell has none: R's and pandas' "NA",
// "NaN", spreadsheets' "#N/A", "?", "-".
bool isMissingValueMark(std::string_view name) {
    for (const std::string_view mark : {"NA", "N/A", "#N/A", "NaN", "?", "-"})
        if (name == mark)
            return true;
    return false;
}

// Some species have a name, and each name reads as a number, with the run's decimal separator or
// the other one, or marks a missing value: the species column holds measures. The species
// without a name are told apart.
bool namesAreNumbers(const std::vector<std::string_view>& names, char32_t decimalSeparator) {
    const std::string separator = characterBytes(decimalSeparator, TextEncoding::Utf8);
    const std::string other =
        characterBytes(otherDecimalSeparator(decimalSeparator), TextEncoding::Utf8);
    double ignored;
    bool numbers = false;
    for (const std::string_view name : names) {
        if (name.empty() || isMissingValueMark(name))
            continue;
        if (!readCellNumber(name, separator, ignored) && !readCellNumber(name, other, ignored))
            return false;
        numbers = true;
    }
    return numbers;
}

// The statistics the run works out: the summary's rows, and what its box plots need.
std::vector<Statistic> keptStatistics(const TableOptions& options) {
    std::vector<Statistic> kept = options.statistics;
    if (options.keepBoxNumbers)
        kept.insert(kept.end(), {Statistic::Minimum, Statistic::Maximum, Statistic::FirstQuartile,
                                 Statistic::Median, Statistic::ThirdQuartile});
    return kept;
}

// With several grouping columns, a column of numbers is only suspect when some have a fractional
// part: years and plot numbers group lines, lengths do not.
bool valuesAreMeasures(const std::vector<std::string_view>& values, char32_t decimalSeparator) {
    if (!namesAreNumbers(values, decimalSeparator))
        return false;
    const std::string separator = characterBytes(decimalSeparator, TextEncoding::Utf8);
    const std::string other =
        characterBytes(otherDecimalSeparator(decimalSeparator), TextEncoding::Utf8);
    return std::ranges::any_of(values, [&](std::string_view value) {
        return value.find(separator) != std::string_view::npos ||
               value.find(other) != std::string_view::npos;
    });
}

// One run over one table: the header, then the data lines piece by piece, in parallel where
// there are threads, merged in file order. The first failure in file order is the one reported,
// but a text that is not valid UTF-8 fails before anything else, as decoding comes first.
class TableRun {
  public:
    // Told of each piece of data lines in file order, with the line number of its first line,
    // once the statistics know its species.
    using PieceRead = std::function<void(const ChunkResult& piece, std::uint64_t firstLine,
                                         const SpeciesStatistics& statistics)>;

    TableRun(TextStream& stream, const std::string& displayName, const TableOptions& options,
             PieceRead pieceRead = {})
        : m_stream(stream), m_displayName(displayName), m_options(options),
          m_pieceRead(std::move(pieceRead)),
          m_threads(options.threads ? options.threads : readerThreads()),
          m_pieceSizes(m_threads, options.chunkBytes), m_chunker(stream, m_pieceSizes.first()) {}

    // audit, when given, receives what the run read and skipped.
    TableSummary summary(RunAudit* audit) {
        readHeader();
        if (m_threads == 1)
            readDataInline();
        else if (m_filePieces)
            readFileInParallel(m_threads);
        else
            readDataInParallel(m_threads);
        // Whatever the lines of a shortened file seemed to say, they are not the table.
        if (m_stream.cut() || (m_filePieces && m_filePieces->cut()))
            throw TableError(fileShortenedMessage(m_displayName));
        if (!m_validUtf8)
            throw TableError(noUnicodeMappingMessage());
        if (m_failure)
            throw TableError(*m_failure, m_failureDetails);
        if (m_statistics->keepsNumbers() && m_threads > 1)
            settleQuantiles();
        if (audit)
            *audit = finishedAudit();
        return {std::move(m_measureNames),
                m_options.statistics,
                std::move(*m_statistics),
                utf8Character(m_options.decimalSeparator),
                m_options.fieldSeparator,
                {m_options.layout, std::move(m_groupNames)},
                m_threads,
                measureColumns()};
    }

  private:
    void readHeader() {
        std::string header;
        std::string consumed;
        const bool hasHeader = m_chunker.firstLine(header, consumed);
        if (m_stream.mustBeValidUtf8() && !isValidUtf8(consumed))
            m_validUtf8 = false;
        m_layout.encoding = m_stream.encoding();
        m_layout.decimalSeparator = characterBytes(m_options.decimalSeparator, m_layout.encoding);
        m_layout.otherDecimalSeparator =
            characterBytes(otherDecimalSeparator(m_options.decimalSeparator), m_layout.encoding);
        m_layout.thousandsSeparators =
            thousandsSeparatorBytes(m_options.decimalSeparator, m_layout.encoding);
        m_lookForUtf8 = m_stream.encoding() == TextEncoding::Windows1252;
        noteUtf8Bytes(consumed);
        if (m_layout.encoding == TextEncoding::LenientUtf8)
            m_malformedUtf8.add(1, malformedUtf8Sequences(header));
        m_layout.turkicCase = m_options.turkicCase;
        m_layout.fieldSeparator = m_options.fieldSeparator;
        LineSplitter splitter(m_options.fieldSeparator);
        if (hasHeader)
            splitter.split(header);
        m_speciesColumn = chosenColumn(m_options.speciesColumn, m_options.speciesColumnName,
                                       ColumnRole::Species, splitter);
        if (!m_options.groupingColumns.empty())
            chooseGroupingColumns(splitter);
        m_firstMeasureColumn =
            chosenColumn(m_options.firstMeasureColumn, m_options.firstMeasureColumnName,
                         ColumnRole::FirstMeasure, splitter);
        m_layout.speciesIndex = m_speciesColumn < 1 ? -1 : m_speciesColumn - 1;
        m_looksLikeUtf16 = m_stream.looksLikeUtf16();
        if (!hasHeader) {
            m_failure = listIndexOutOfBoundsMessage(0);
            m_failureDetails = headerFindings();
        } else if (m_options.measureColumns.empty() && m_firstMeasureColumn < 1) {
            m_failure = columnOutOfBoundsMessage(m_firstMeasureColumn);
        } else {
            // An open quotation mark shifts the measure names as it shifts a line's cells.
            if (const auto& open = splitter.openQuote())
                m_openQuotes.add(1, open->field + 1, textToUtf8(open->cell, m_layout.encoding));
            m_headerColumns = splitter.fields().size();
            m_headerNames = headerNames(splitter);
            // The guess is of a table meant for semicolons: another separator was chosen at will.
            if (m_options.fieldSeparator == semicolon)
                m_foreignSeparator = foreignSeparator(header);
            m_speciesColumnName = headerName(splitter, m_speciesColumn);
            if (m_groupingColumns.empty())
                m_groupNames.push_back(m_speciesColumnName);
            for (const std::int64_t column : m_groupingColumns)
                m_groupNames.push_back(headerName(splitter, column));
            if (m_options.measureColumns.empty()) {
                m_layout.headerFieldCount = m_headerColumns;
                m_layout.firstMeasureIndex = static_cast<std::size_t>(m_firstMeasureColumn - 1);
                for (std::size_t i = m_layout.firstMeasureIndex; i < m_layout.headerFieldCount; ++i)
                    m_measureNames.push_back(textToUtf8(splitter.fields()[i], m_layout.encoding));
            } else {
                chooseMeasures(splitter);
            }
        }
        m_statistics.emplace(m_layout.measureCount(), keptStatistics(m_options),
                             shardsFor(m_threads), m_options.quantileType);
        m_otherCells.resize(m_layout.measureCount());
        m_readingLines = !m_failure && !m_chunker.textEnded();
        // A plain file is read on by offset, after the bytes of its first line.
        if (const std::optional<TextStream::FileText> text = m_stream.fileText()) {
            m_filePieces.emplace(text->fd, text->begin + consumed.size(), text->end, m_displayName);
            m_fileStretches.emplace(m_filePieces->begin(), m_filePieces->end(), m_pieceSizes);
        }
    }

    // The column of each measure, 1-based.
    std::vector<std::uint64_t> measureColumns() const {
        std::vector<std::uint64_t> columns(m_layout.measureCount());
        for (std::size_t field = 0; field < m_layout.measureRange(); ++field) {
            const std::size_t measure =
                m_layout.measureOfField.empty() ? field : m_layout.measureOfField[field];
            if (measure < columns.size() && columns[measure] == 0)
                columns[measure] = m_layout.firstMeasureIndex + field + 1;
        }
        return columns;
    }

    // The header's name of a column (1-based), empty past its end.
    std::string headerName(const LineSplitter& header, std::int64_t column) const {
        if (column < 1 || static_cast<std::size_t>(column) > header.fields().size())
            return {};
        return textToUtf8(header.fields()[static_cast<std::size_t>(column - 1)], m_layout.encoding);
    }

    // Several columns that the lines are grouped by: a line's group needs its fields up to the
    // last of them, which stands for the species field.
    void chooseGroupingColumns(const LineSplitter& header) {
        m_groupingColumns = groupingColumnNumbers(headerNames(header), m_options.groupingColumns,
                                                  m_options.turkicCase);
        // Below 1, a column fails the run as a list index out of bounds would.
        if (const std::int64_t first = std::ranges::min(m_groupingColumns); first < 1) {
            m_failure = columnOutOfBoundsMessage(first);
            m_speciesColumn = first;
            m_groupingColumns.clear();
            return;
        }
        m_speciesColumn = std::ranges::max(m_groupingColumns);
        for (const std::int64_t column : m_groupingColumns)
            m_layout.groupIndexes.push_back(static_cast<std::size_t>(column - 1));
        m_emptyGroupValues.resize(m_groupingColumns.size());
    }

    // The column a line of that many fields lacks: the species column, or the first grouping
    // column listed that lies past the line's end.
    std::int64_t missingColumn(std::uint64_t lineFields) const {
        for (const std::int64_t column : m_groupingColumns)
            if (static_cast<std::uint64_t>(column) > lineFields)
                return column;
        return m_speciesColumn;
    }

    // A species' or group's name as the summary's label shows it.
    std::string shownName(std::size_t species) const {
        const std::string_view name = m_statistics->speciesName(species);
        return m_groupingColumns.empty() ? std::string(name) : groupLabel(name);
    }

    FieldList headerNames(const LineSplitter& header) const {
        FieldList names;
        for (const std::string_view field : header.fields())
            names.push_back(textToUtf8(field, m_layout.encoding));
        return names;
    }

    // The column numbered as the user chose, or the header's column of the name chosen.
    std::int64_t chosenColumn(std::int64_t number, const std::string& name, ColumnRole role,
                              const LineSplitter& header) const {
        if (name.empty())
            return number;
        return static_cast<std::int64_t>(
            columnNumberNamed(headerNames(header), name, m_options.turkicCase, role));
    }

    // The measures as listed, in the list's order; a column past the header fails the run.
    void chooseMeasures(const LineSplitter& header) {
        const FieldList names = headerNames(header);
        const std::vector<std::int64_t> numbers =
            chosenColumnNumbers(names, m_options.measureColumns, m_options.turkicCase);
        for (const std::int64_t number : numbers)
            if (static_cast<std::size_t>(number) > names.size()) {
                m_failure = columnOutOfBoundsMessage(number);
                return;
            }
        const auto [first, last] = std::ranges::minmax(numbers);
        m_layout.firstMeasureIndex = static_cast<std::size_t>(first - 1);
        m_layout.headerFieldCount = static_cast<std::size_t>(last);
        m_layout.measureOfField.assign(static_cast<std::size_t>(last - first + 1),
                                       DataLayout::notMeasure);
        m_layout.chosenMeasureCount = numbers.size();
        for (std::size_t measure = 0; measure < numbers.size(); ++measure) {
            const auto index = static_cast<std::size_t>(numbers[measure] - 1);
            m_layout.measureOfField[index - m_layout.firstMeasureIndex] =
                static_cast<std::uint32_t>(measure);
            m_measureNames.push_back(names[index]);
        }
    }

    bool cancelled() const {
        return m_options.cancel && m_options.cancel->load(std::memory_order_relaxed);
    }

    // Once the table has ended, the rest of a strict UTF-8 file must still be checked.
    bool wantsMore() const { return m_readingLines || m_stream.mustBeValidUtf8(); }

    // Code page text is watched for the bytes of UTF-8 until a byte shows it is not.
    void noteUtf8Shape(Utf8Shape shape) {
        if (shape == Utf8Shape::Invalid)
            m_lookForUtf8 = false;
        else if (shape == Utf8Shape::MultiByte)
            m_sawMultiByteUtf8 = true;
    }
    void noteUtf8Bytes(std::string_view bytes) {
        if (m_lookForUtf8)
            noteUtf8Shape(utf8Shape(bytes));
    }

    // Takes in what the piece says besides its numbers; true when they are to be added.
    bool absorb(const ChunkResult& result) {
        if (!result.validUtf8)
            m_validUtf8 = false;
        if (!m_readingLines)
            return false;
        m_statistics->addSpecies(result);
        // The header is line 1.
        if (m_pieceRead)
            m_pieceRead(result, m_lines + 2, *m_statistics);
        if (m_lookForUtf8)
            noteUtf8Shape(result.utf8Shape);
        // The piece's lines follow the header and the lines of the pieces before it.
        for (std::size_t measure = 0; measure < result.otherColumns.size(); ++measure)
            m_otherCells[measure].add(result.otherColumns[measure], 1 + m_lines);
        m_malformedUtf8.add(result.malformedUtf8, 1 + m_lines);
        m_openQuotes.add(result.openQuotes, 1 + m_lines);
        m_specieslessLines.add(result.specieslessLines, 1 + m_lines);
        for (std::size_t column = 0; column < result.emptyGroupValues.size(); ++column)
            m_emptyGroupValues[column].add(result.emptyGroupValues[column], 1 + m_lines);
        for (const ChunkResult::ReplacedSpelling& spelling : result.replacedSpellings) {
            const auto [keys, added] = m_keysApart.try_emplace(spelling.id, spelling.keyApart);
            if (!added && keys->second != spelling.keyApart)
                m_mergedByReplacement.insert(spelling.id);
        }
        m_lines += result.lineSpecies.size();
        if (result.missingSpeciesField) {
            const std::int64_t column = missingColumn(result.missingSpeciesLineFields);
            m_failure = columnOutOfBoundsMessage(column);
            m_failureDetails = missingSpeciesDetails(column, result.missingSpeciesLineFields);
            m_readingLines = false;
        } else if (result.textEnded) {
            m_readingLines = false;
        }
        return true;
    }

    bool absorb(const ChunkResult& result, const LineChunker::Chunk& chunk) {
        const bool hasNumbers = absorb(result);
        m_bytesDone += chunk.bytes().size();
        if (m_options.progress)
            m_options.progress(m_bytesDone);
        // Between pieces, so a cancelled run stops within the time one piece takes to read.
        if (cancelled())
            throw RunCancelled();
        return hasNumbers;
    }

    // The next piece of a text read in one stream, false when there is none.
    bool nextPiece(LineChunker::Chunk& chunk) {
        if (!m_chunker.next(chunk))
            return false;
        m_chunker.setChunkBytes(m_pieceSizes.next());
        return true;
    }

    // Piece n: of a file read by offset, the lines of its stretch n; else the stream's next one.
    bool nextPiece(std::uint64_t n, LineChunker::Chunk& chunk) {
        if (!m_fileStretches)
            return nextPiece(chunk);
        if (n >= m_fileStretches->count())
            return false;
        const auto [from, to] = (*m_fileStretches)[n];
        m_filePieces->read(from, to, chunk);
        return true;
    }

    void readDataInline() {
        ChunkParser parser(m_layout, m_registry);
        LineChunker::Chunk chunk;
        ChunkResult result;
        for (std::uint64_t n = 0; wantsMore() && nextPiece(n, chunk); ++n) {
            parser.parse(chunk.bytes(), m_stream.mustBeValidUtf8(), m_readingLines, m_lookForUtf8,
                         result);
            if (absorb(result, chunk))
                m_statistics->addNumbers(result);
        }
    }

    // A file read by offset: each reader thread takes the next stretch's number and reads and
    // parses its piece in a slot of a ring; this thread takes the pieces in file order, and each
    // shard of the species adds their numbers in file order too, on whichever thread is free to.
    // No piece is handed over through a lock, and no thread waits unless the piece it needs is
    // not ready.
    void readFileInParallel(unsigned threads) {
        const unsigned shards = m_statistics->shardCount();
        // Each slot on cache lines of its own: the reader filling one writes its vectors' ends
        // at every number, which must not slow the readers of the slots beside it.
        struct alignas(64) Slot {
            LineChunker::Chunk chunk;
            ChunkResult result;
            std::exception_ptr failure;
            bool hasNumbers = false;
        };
        // The parsers, the slots and the ring outlive the pool, whose destructor waits for its
        // threads.
        std::vector<ChunkParser> parsers;
        std::vector<Slot> slots;
        std::optional<PieceRing> pieceRing;
        std::vector<std::exception_ptr> shardFailures(shards);
        // A shard that failed to add a piece adds no later one: its sums are lost already.
        const auto add = [&](std::uint64_t n, unsigned shard) {
            const Slot& slot = slots[n % slots.size()];
            if (!slot.hasNumbers || shardFailures[shard])
                return;
            try {
                m_statistics->addNumbers(slot.result, shard);
            } catch (...) {
                shardFailures[shard] = std::current_exception();
            }
        };
        // What the readers need not do once this thread has seen it; never undone.
        std::atomic<bool> readingLines = m_readingLines;
        std::atomic<bool> lookForUtf8 = m_lookForUtf8;
        {
            WorkerPool pool(threads);
            // Short of memory or of threads, the run goes on with the threads it has, or with
            // none.
            if (pool.size() == 0)
                return readDataInline();
            parsers.reserve(pool.size());
            for (std::size_t i = 0; i < pool.size(); ++i)
                parsers.emplace_back(m_layout, m_registry);
            slots.resize(piecesInFlight(m_threads));
            PieceRing& ring = pieceRing.emplace(slots.size(), m_fileStretches->count(), shards);
            for (std::size_t reader = 0; reader < pool.size(); ++reader)
                pool.submit([&](std::size_t worker) {
                    while (const std::optional<std::uint64_t> n = ring.claim(add)) {
                        Slot& slot = slots[*n % slots.size()];
                        slot.failure = nullptr;
                        try {
                            const auto [from, to] = (*m_fileStretches)[*n];
                            m_filePieces->read(from, to, slot.chunk);
                            // A stretch inside a long line holds no piece: with each reader
                            // parsing one, every parser would size its tables by the header.
                            if (slot.chunk.bytes().empty())
                                slot.result.clear();
                            else
                                parsers[worker].parse(
                                    slot.chunk.bytes(), m_stream.mustBeValidUtf8(),
                                    readingLines.load(std::memory_order_relaxed),
                                    lookForUtf8.load(std::memory_order_relaxed), slot.result);
                        } catch (...) {
                            slot.failure = std::current_exception();
                        }
                        ring.made(*n);
                        ring.help(add);
                    }
                });
            // However this thread stops taking pieces, the readers stop too.
            const struct Closer {
                PieceRing& ring;
                ~Closer() { ring.close(); }
            } closer{ring};
            for (std::uint64_t n = 0; n < m_fileStretches->count() && wantsMore(); ++n) {
                ring.take(n, add);
                Slot& slot = slots[n % slots.size()];
                if (slot.failure)
                    std::rethrow_exception(slot.failure);
                slot.hasNumbers = absorb(slot.result, slot.chunk);
                readingLines.store(m_readingLines, std::memory_order_relaxed);
                lookForUtf8.store(m_lookForUtf8, std::memory_order_relaxed);
                ring.pass(n);
            }
        }
        // The readers are done: what they left passed on is added here.
        pieceRing->help(add);
        for (const std::exception_ptr& failure : shardFailures)
            if (failure)
                std::rethrow_exception(failure);
    }

    void readDataInParallel(unsigned threads) {
        // The parsers outlive the pool, whose destructor finishes every task that uses them.
        std::vector<ChunkParser> parsers;
        parsers.reserve(threads);
        for (unsigned i = 0; i < threads; ++i)
            parsers.emplace_back(m_layout, m_registry);
        WorkerPool pool(threads);
        // Short of memory or of threads, the run goes on with the threads it has, or with none.
        if (pool.size() == 0) {
            readDataInline();
            return;
        }
        ShardedMerge merge(*m_statistics, pool);
        // Enough pieces in flight to keep every thread busy while one is merged, few enough to
        // bound memory. Adding a piece's numbers goes before reading the next ones, so few are
        // ever being added.
        const std::size_t maxInFlight = pool.size() + 2;
        constexpr std::size_t maxMerging = 2;
        struct InFlight {
            std::shared_ptr<LineChunker::Chunk> chunk;
            std::shared_ptr<ChunkResult> result;
            std::future<void> done;
        };
        std::deque<InFlight> inFlight;
        struct Merging {
            std::shared_ptr<ChunkResult> result;
            std::future<void> merged;
        };
        std::deque<Merging> merging;
        // Pieces and results go back to pools once merged, so their buffers are allocated only
        // once.
        std::vector<std::shared_ptr<LineChunker::Chunk>> spareChunks;
        std::vector<std::shared_ptr<ChunkResult>> spareResults;
        const auto takeSpare = []<typename T>(std::vector<std::shared_ptr<T>>& spares) {
            if (spares.empty())
                return std::make_shared<T>();
            std::shared_ptr<T> spare = std::move(spares.back());
            spares.pop_back();
            return spare;
        };
        // A merged piece's result is taken back; a failure to add it fails the run.
        const auto takeBackMerged = [&](bool wait) {
            while (!merging.empty() && (wait || merging.size() > maxMerging ||
                                        merging.front().merged.wait_for(std::chrono::seconds(0)) ==
                                            std::future_status::ready)) {
                merging.front().merged.get();
                spareResults.push_back(std::move(merging.front().result));
                merging.pop_front();
            }
        };
        const auto absorbOldest = [&] {
            InFlight& oldest = inFlight.front();
            oldest.done.get();
            if (absorb(*oldest.result, *oldest.chunk)) {
                std::future<void> merged = merge.add(oldest.result);
                merging.push_back({std::move(oldest.result), std::move(merged)});
            } else {
                spareResults.push_back(std::move(oldest.result));
            }
            spareChunks.push_back(std::move(oldest.chunk));
            inFlight.pop_front();
            takeBackMerged(false);
        };
        for (;;) {
            std::shared_ptr<LineChunker::Chunk> chunk = takeSpare(spareChunks);
            if (!wantsMore() || !nextPiece(*chunk))
                break;
            std::shared_ptr<ChunkResult> result = takeSpare(spareResults);
            auto task = std::make_shared<std::packaged_task<void(std::size_t)>>(
                [&parsers, chunk, result, validate = m_stream.mustBeValidUtf8(),
                 readLines = m_readingLines, lookForUtf8 = m_lookForUtf8](std::size_t worker) {
                    parsers[worker].parse(chunk->bytes(), validate, readLines, lookForUtf8,
                                          *result);
                });
            inFlight.push_back({chunk, result, task->get_future()});
            pool.submit([task](std::size_t worker) { (*task)(worker); });
            if (inFlight.size() >= maxInFlight)
                absorbOldest();
        }
        while (!inFlight.empty())
            absorbOldest();
        takeBackMerged(true);
    }

    // Works out every quantile now, on every thread, rather than species by species as the
    // summary is written: a few species with millions of numbers each fit one batch of rows.
    // The species are split into tasks of about as many numbers each, several a thread.
    void settleQuantiles() {
        WorkerPool pool(m_threads);
        const std::size_t species = m_statistics->speciesCount();
        std::vector<std::uint64_t> kept(species);
        std::uint64_t total = 0;
        for (std::size_t i = 0; i < species; ++i)
            total += kept[i] = m_statistics->row(i).numbersKept();
        const std::uint64_t perTask = std::max<std::uint64_t>(1, total / (8 * m_threads));
        std::vector<std::future<void>> tasks;
        for (std::size_t first = 0; first < species;) {
            std::size_t end = first;
            for (std::uint64_t numbers = 0; end < species && numbers < perTask; ++end)
                numbers += kept[end];
            tasks.push_back(pool.submitOrRun([this, first, end] {
                if (!cancelled())
                    m_statistics->settleQuantiles(first, end);
            }));
            first = end;
        }
        for (std::future<void>& task : tasks)
            task.get();
        if (cancelled())
            throw RunCancelled();
    }

    // What the header said of the file, for the failure's message as for the audit.
    void noteHeaderFindings(RunAudit& audit) const {
        audit.utf16WithoutMark = m_looksLikeUtf16;
        audit.foreignSeparator = m_foreignSeparator;
    }

    // What the first bytes and the header said of the file, as the details of a failure: the
    // reason, often, that the table has no line or no species field.
    std::vector<std::string> headerFindings() const {
        RunAudit header;
        noteHeaderFindings(header);
        std::vector<std::string> findings;
        for (const AuditWarning& warning : auditWarnings(header))
            findings.push_back(warningMessage(warning, {}));
        return findings;
    }

    // What follows the message of a line without the species field: the line, after the lines
    // kept (the header is line 1), then the header's findings.
    std::vector<std::string> missingSpeciesDetails(std::int64_t column,
                                                   std::uint64_t lineFields) const {
        std::vector<std::string> details{missingSpeciesFieldMessage(m_lines + 2, column, lineFields,
                                                                    !m_groupingColumns.empty())};
        for (std::string& finding : headerFindings())
            details.push_back(std::move(finding));
        return details;
    }

    // The characters that the names of a Windows-1252 summary lose, its groups' labels as
    // written.
    LostCharacters lostCharacters() const {
        if (m_groupingColumns.empty())
            return findLostCharacters(m_statistics->speciesNames(), m_measureNames);
        std::vector<std::string> labels;
        for (std::size_t species = 0; species < m_statistics->speciesCount(); ++species)
            labels.push_back(shownName(species));
        const std::vector<std::string_view> names(labels.begin(), labels.end());
        return findLostCharacters(names, m_measureNames);
    }

    RunAudit finishedAudit() {
        RunAudit audit;
        noteHeaderFindings(audit);
        audit.headerColumns = m_headerColumns;
        // The header's names are needed no more: a header of a million columns is not held twice.
        audit.headerNames = std::move(m_headerNames);
        for (const std::uint64_t column : measureColumns())
            audit.measureColumnNumbers.push_back(static_cast<std::int64_t>(column));
        // Measures chosen by a list are all in the header, or the run has failed.
        audit.firstMeasureColumn = m_options.measureColumns.empty() ? m_firstMeasureColumn : 0;
        audit.specieslessLines = m_specieslessLines;
        audit.speciesColumn = m_speciesColumn;
        audit.speciesColumnName = m_speciesColumnName;
        audit.numericSpecies =
            m_groupingColumns.empty() &&
            namesAreNumbers(m_statistics->speciesNames(), m_options.decimalSeparator);
        for (std::size_t column = 0; column < m_groupingColumns.size(); ++column) {
            std::vector<std::string_view> values;
            values.reserve(m_statistics->speciesCount());
            for (const std::string_view name : m_statistics->speciesNames())
                values.push_back(groupValues(name)[column]);
            audit.groupingColumns.push_back(
                {m_groupingColumns[column], m_groupNames[column], m_emptyGroupValues[column],
                 valuesAreMeasures(values, m_options.decimalSeparator)});
        }
        audit.statistics = m_options.statistics;
        audit.lines = m_lines;
        audit.species = m_statistics->speciesCount();
        audit.mark = m_stream.mark();
        audit.codePage = m_options.codePage;
        audit.workbook = m_stream.fromWorkbook();
        audit.utf8InCodePage = m_lookForUtf8 && m_sawMultiByteUtf8;
        audit.decimalSeparator = m_options.decimalSeparator;
        audit.otherDecimalSeparator = otherDecimalSeparator(m_options.decimalSeparator);
        audit.malformedUtf8 = m_malformedUtf8;
        std::vector<std::size_t> merged;
        for (const std::uint32_t id : m_mergedByReplacement)
            merged.push_back(m_statistics->speciesOfId(id));
        std::sort(merged.begin(), merged.end());
        audit.mergedSpeciesCount = merged.size();
        for (std::size_t i = 0; i < std::min(merged.size(), RunAudit::maxMergedSpecies); ++i)
            audit.mergedSpecies.push_back(shownName(merged[i]));
        audit.openQuotes = m_openQuotes;
        // Every Windows-1252 byte is written back as itself: only names read as Unicode can
        // hold characters that a Windows-1252 summary lacks.
        if (m_options.codePage == CodePage::Windows1252 &&
            m_layout.encoding != TextEncoding::Windows1252)
            audit.lostCharacters = lostCharacters();
        // Species by species, each one's counts lying side by side.
        std::vector<std::uint64_t> numbers(m_measureNames.size());
        std::vector<InfiniteDeviations> infinite(m_measureNames.size());
        // Only the rows of the standard deviation are told of: the others that can be INF say
        // so themselves.
        const bool deviationAsked =
            std::find(m_options.statistics.begin(), m_options.statistics.end(),
                      Statistic::StandardDeviation) != m_options.statistics.end();
        for (std::size_t species = 0; species < m_statistics->speciesCount(); ++species) {
            const SpeciesStatistics::Row row = m_statistics->row(species);
            for (std::size_t measure = 0; measure < numbers.size(); ++measure) {
                numbers[measure] += row.count(measure);
                if (deviationAsked && row.standardDeviationPastTheDoubleRange(measure))
                    infinite[measure].add(shownName(species));
            }
        }
        if (m_options.listSheets)
            audit.sheetNames = m_stream.sheetNames();
        const std::vector<std::uint64_t> dates = m_stream.dateCells();
        for (std::size_t measure = 0; measure < m_measureNames.size(); ++measure) {
            ColumnAudit& column = audit.columns.emplace_back();
            column.name = m_measureNames[measure];
            if (const std::size_t field = fieldOfMeasure(measure); field < dates.size())
                column.dates = dates[field];
            column.numbers = numbers[measure];
            column.infiniteDeviations = std::move(infinite[measure]);
            column.others = m_otherCells[measure];
            // Every line has one cell in each measure: what is neither a number nor other text
            // is empty, or missing from a short line.
            column.empty = m_lines - column.numbers - column.others.count;
        }
        return audit;
    }

    // The header's field that a measure reads (counted from 0).
    std::size_t fieldOfMeasure(std::size_t measure) const {
        if (m_layout.measureOfField.empty())
            return m_layout.firstMeasureIndex + measure;
        const auto field =
            std::find(m_layout.measureOfField.begin(), m_layout.measureOfField.end(), measure);
        return m_layout.firstMeasureIndex +
               static_cast<std::size_t>(field - m_layout.measureOfField.begin());
    }

    TextStream& m_stream;
    const std::string& m_displayName;
    const TableOptions& m_options;
    PieceRead m_pieceRead;
    // Threads that read the pieces and add their numbers.
    unsigned m_threads;
    PieceSizes m_pieceSizes;
    LineChunker m_chunker;
    // A plain regular file, whose pieces each thread reads itself, and the stretches they lie in.
    std::optional<FilePieces> m_filePieces;
    std::optional<FileStretches> m_fileStretches;
    DataLayout m_layout;
    // The species column's and the first measure column's numbers, chosen by number or by name.
    std::int64_t m_speciesColumn = 0;
    std::int64_t m_firstMeasureColumn = 0;
    // The header's fields, and their names.
    std::size_t m_headerColumns = 0;
    FieldList m_headerNames;
    SpeciesRegistry m_registry;
    FieldList m_measureNames;
    std::optional<SpeciesStatistics> m_statistics;
    bool m_validUtf8 = true;
    bool m_readingLines = false;
    // For the audit: lines read, skipped cells by measure, and whether code page text so far
    // is UTF-8.
    std::uint64_t m_lines = 0;
    std::vector<OtherCells> m_otherCells;
    MalformedUtf8 m_malformedUtf8;
    OpenQuotes m_openQuotes;
    SpecieslessLines m_specieslessLines;
    // What the first bytes and the header say of the file (see RunAudit).
    bool m_looksLikeUtf16 = false;
    std::optional<ForeignSeparator> m_foreignSeparator;
    std::string m_speciesColumnName;
    // With several grouping columns, their numbers in the order listed, and the lines where each
    // is empty; empty for one.
    std::vector<std::int64_t> m_groupingColumns;
    std::vector<SpecieslessLines> m_emptyGroupValues;
    // The header's names of the grouping columns, or of the species column, for the summary.
    std::vector<std::string> m_groupNames;
    // By species number, the first key apart of its replaced spellings, and the species that
    // met a second one.
    std::unordered_map<std::uint32_t, std::string> m_keysApart;
    std::unordered_set<std::uint32_t> m_mergedByReplacement;
    bool m_lookForUtf8 = false;
    bool m_sawMultiByteUtf8 = false;
    std::uint64_t m_bytesDone = 0;
    std::optional<std::string> m_failure;
    std::vector<std::string> m_failureDetails;
};

// Runs make, telling the user that memory ran short if it did.
template <typename Make> auto withMemoryMessage(const Make& make) {
    try {
        return make();
    } catch (const std::bad_alloc&) {
        throw TableError(outOfMemoryMessage());
    }
}

// A run over the table at inputFileName ("-" is standard input).
TableSummary runOver(const std::string& inputFileName, const TableOptions& options, RunAudit* audit,
                     TableRun::PieceRead pieceRead = {}) {
    return withMemoryMessage([&] {
        const bool standardInput = inputFileName == "-";
        const std::string shownPath = standardInput ? inputFileName : fullPath(inputFileName);
        std::optional<InputFile> file;
        if (!standardInput)
            file.emplace(inputFileName, shownPath);
        const SheetReading reading{options.sheet,
                                   characterBytes(options.decimalSeparator, TextEncoding::Utf8),
                                   options.fieldSeparator, options.listSheets};
        const std::unique_ptr<TextStream> stream = openTextStream(
            standardInput ? standardInputDescriptor() : file->descriptor(), shownPath,
            options.codePage, options.cancel, [&](int fd, std::string_view firstBytes) {
                return openWorkbookStream(fd, firstBytes, shownPath, reading);
            });
        return TableRun(*stream, shownPath, options, std::move(pieceRead)).summary(audit);
    });
}

} // namespace

TableSummary summariseCsvFile(const std::string& inputFileName, const TableOptions& options,
                              RunAudit* audit) {
    return runOver(inputFileName, options, audit);
}

void findSuspiciousValueLines(const std::string& inputFileName, const TableOptions& options,
                              SuspiciousValues& values) {
    if (inputFileName != "-") {
        // Only the species and the cells are looked at: the count is the cheapest row.
        TableOptions reading = options;
        reading.statistics = {Statistic::Count};
        reading.keepBoxNumbers = false;
        runOver(inputFileName, reading, nullptr,
                [&values](const ChunkResult& piece, std::uint64_t firstLine,
                          const SpeciesStatistics& statistics) {
                    values.findLines(piece, firstLine, statistics);
                });
    }
    values.linesFound();
}

void ProcessCSVFile(const std::string& inputFileName, FieldList& output,
                    const TableOptions& options, RunAudit* audit) {
    RunAudit read;
    TableSummary summary = summariseCsvFile(inputFileName, options, audit ? &read : nullptr);
    output = withMemoryMessage([&summary] { return summary.lines(); });
    if (audit)
        *audit = std::move(read);
}

} // namespace calvane
