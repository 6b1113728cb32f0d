#include "process_csv_file.h"

#include "chunk_parser.h"
#include "code_page.h"
#include "line_chunker.h"
#include "species_statistics.h"
#include "summary_table.h"
#include "table_error.h"
#include "text_stream.h"
#include "utf.h"
#include "worker_pool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <future>
#include <memory>
#include <new>
#include <optional>
#include <thread>

namespace calvane {

namespace {

constexpr std::size_t defaultChunkBytes = std::size_t{1} << 20;

std::string decimalSeparatorBytes(char32_t separator, TextEncoding encoding) {
    if (encoding == TextEncoding::Windows1252)
        return exactCodePageBytes(separator, CodePage::Windows1252).value_or("");
    std::string bytes;
    appendUtf8(bytes, separator);
    return bytes;
}

std::string toUtf8(std::string_view text, TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? std::string(text)
                                          : decodeFromCodePage(text, CodePage::Windows1252);
}

// One run over one table: the header, then the data lines piece by piece, in parallel where
// there are threads, merged in file order. The first failure in file order is the one reported,
// but a text that is not valid UTF-8 fails before anything else, as decoding comes first.
class TableRun {
  public:
    TableRun(TextStream& stream, const TableOptions& options)
        : m_stream(stream), m_options(options),
          m_chunker(stream, options.chunkBytes ? options.chunkBytes : defaultChunkBytes) {}

    FieldList summary() {
        readHeader();
        const unsigned threads = m_options.threads
                                     ? m_options.threads
                                     : std::max(1u, std::thread::hardware_concurrency());
        if (threads == 1)
            readDataInline();
        else
            readDataInParallel(threads);
        if (!m_validUtf8)
            throw TableError(noUnicodeMappingMessage());
        if (m_failure)
            throw TableError(*m_failure);
        std::string separator;
        appendUtf8(separator, m_options.decimalSeparator);
        return summaryTable(m_measureNames, *m_statistics, separator);
    }

  private:
    void readHeader() {
        std::string header;
        std::string consumed;
        const bool hasHeader = m_chunker.firstLine(header, consumed);
        if (m_stream.mustBeValidUtf8() && !isValidUtf8(consumed))
            m_validUtf8 = false;
        m_layout.encoding = m_stream.encoding();
        m_layout.decimalSeparator =
            decimalSeparatorBytes(m_options.decimalSeparator, m_layout.encoding);
        m_layout.turkicCase = m_options.turkicCase;
        m_layout.speciesIndex = m_options.speciesColumn - 1;
        if (!hasHeader) {
            m_failure = listIndexOutOfBoundsMessage(0);
        } else if (m_options.firstMeasureColumn < 1) {
            m_failure = listIndexOutOfBoundsMessage(m_options.firstMeasureColumn - 1);
        } else {
            LineSplitter splitter;
            splitter.split(header);
            m_layout.headerFieldCount = splitter.fields().size();
            m_layout.firstMeasureIndex = static_cast<std::size_t>(m_options.firstMeasureColumn - 1);
            for (std::size_t i = m_layout.firstMeasureIndex; i < m_layout.headerFieldCount; ++i)
                m_measureNames.push_back(toUtf8(splitter.fields()[i], m_layout.encoding));
        }
        m_statistics.emplace(m_layout.measureCount());
        m_readingLines = !m_failure && !m_chunker.textEnded();
    }

    // Once the table has ended, the rest of a strict UTF-8 file must still be checked.
    bool wantsMore() const { return m_readingLines || m_stream.mustBeValidUtf8(); }

    void absorb(const ChunkResult& result) {
        if (!result.validUtf8)
            m_validUtf8 = false;
        if (!m_readingLines)
            return;
        m_statistics->add(result);
        if (result.missingSpeciesField) {
            m_failure = listIndexOutOfBoundsMessage(m_layout.speciesIndex);
            m_readingLines = false;
        } else if (result.textEnded) {
            m_readingLines = false;
        }
    }

    void readDataInline() {
        ChunkParser parser(m_layout);
        std::string chunk;
        while (wantsMore() && m_chunker.next(chunk))
            absorb(parser.parse(chunk, m_stream.mustBeValidUtf8(), m_readingLines));
    }

    void readDataInParallel(unsigned threads) {
        // The parsers outlive the pool, whose destructor finishes every task that uses them.
        std::vector<ChunkParser> parsers(threads, ChunkParser(m_layout));
        WorkerPool pool(threads);
        // Enough pieces in flight to keep every thread busy, few enough to bound memory.
        const std::size_t maxInFlight = 2 * std::size_t{threads} + 1;
        std::deque<std::future<ChunkResult>> inFlight;
        std::string chunk;
        while (wantsMore() && m_chunker.next(chunk)) {
            auto task = std::make_shared<std::packaged_task<ChunkResult(std::size_t)>>(
                [&parsers, chunk = std::move(chunk), validate = m_stream.mustBeValidUtf8(),
                 readLines = m_readingLines](std::size_t worker) {
                    return parsers[worker].parse(chunk, validate, readLines);
                });
            inFlight.push_back(task->get_future());
            pool.submit([task](std::size_t worker) { (*task)(worker); });
            if (inFlight.size() >= maxInFlight) {
                absorb(inFlight.front().get());
                inFlight.pop_front();
            }
        }
        for (; !inFlight.empty(); inFlight.pop_front())
            absorb(inFlight.front().get());
    }

    TextStream& m_stream;
    const TableOptions& m_options;
    LineChunker m_chunker;
    DataLayout m_layout;
    FieldList m_measureNames;
    std::optional<SpeciesStatistics> m_statistics;
    bool m_validUtf8 = true;
    bool m_readingLines = false;
    std::optional<std::string> m_failure;
};

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { ::close(m_fd); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

  private:
    int m_fd;
};

} // namespace

void processCsvDescriptor(int fd, const std::string& displayName, FieldList& Output,
                          const TableOptions& options) {
    try {
        const std::unique_ptr<TextStream> stream =
            openTextStream(fd, displayName, options.codePage);
        FieldList summary = TableRun(*stream, options).summary();
        Output = std::move(summary);
    } catch (const std::bad_alloc&) {
        throw TableError(outOfMemoryMessage());
    }
}

void ProcessCSVFile(const std::string& InputFileName, FieldList& Output,
                    const TableOptions& options) {
    if (InputFileName == "-") {
        processCsvDescriptor(STDIN_FILENO, "-", Output, options);
        return;
    }
    const std::string shownPath = fullPath(InputFileName);
    const int fd = ::open(InputFileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw TableError(cannotOpenFileMessage(shownPath, errno));
    const FileDescriptor file(fd);
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode))
        throw TableError(cannotOpenFileMessage(shownPath, EISDIR));
    processCsvDescriptor(fd, shownPath, Output, options);
}

} // namespace calvane
