#include "table/summary/summary_file_bytes.h"

#include "table/core/utf.h"
#include "table/core/worker_pool.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <future>
#include <utility>
#include <vector>

namespace calvane {

namespace {

constexpr std::size_t blockBytes = std::size_t{1} << 18;
// About a block of text: a field takes some ten bytes.
constexpr std::size_t fieldsPerBatch = std::size_t{1} << 14;

void appendLine(std::string& bytes, std::string_view line, CodePage codePage) {
    // ASCII is itself in either code page: most lines go in as they are, without a copy.
    if (isAscii(line))
        bytes += line;
    else
        bytes += encodeToCodePage(line, codePage);
    bytes += "\r\n";
}

// Hands block, then the lines, to write, in blocks of about blockBytes.
bool writeLines(const FieldList& lines, CodePage codePage, std::string block,
                const SummaryBlockSink& write) {
    block.reserve(blockBytes);
    for (const std::string& line : lines) {
        appendLine(block, line, codePage);
        if (block.size() >= blockBytes) {
            if (!write(block))
                return false;
            block.clear();
        }
    }
    return block.empty() || write(block);
}

// Hands block and the header, then the rows, to write. The rows are made species by species in
// batches of about a block, on the summary's threads while the batches before them are written,
// and handed on in order: every batch's bytes are the same whichever thread made them.
bool writeRows(TableSummary& summary, CodePage codePage, std::string block,
               const SummaryBlockSink& write) {
    appendLine(block, summary.header(), codePage);
    const std::size_t speciesCount = summary.speciesCount();
    const std::size_t speciesPerBatch =
        std::max<std::size_t>(1, fieldsPerBatch / summary.fieldsPerSpecies());
    struct Batch {
        std::string bytes;
        std::future<void> done;
    };
    // Before the pool, whose destructor finishes the tasks that fill them.
    std::deque<Batch> batches;
    // One thread makes the rows itself.
    WorkerPool pool(summary.threads() > 1 ? summary.threads() : 0);
    const std::size_t maxInFlight = pool.size() + 2;
    std::size_t nextSpecies = 0;
    while (nextSpecies < speciesCount || !batches.empty()) {
        while (nextSpecies < speciesCount && batches.size() < maxInFlight) {
            Batch& batch = batches.emplace_back();
            const std::size_t end = std::min(speciesCount, nextSpecies + speciesPerBatch);
            batch.done = pool.submitOrRun(
                [&summary, codePage, &bytes = batch.bytes, first = nextSpecies, end] {
                    summary.writeRows(first, end, [&bytes, codePage](std::string_view line) {
                        appendLine(bytes, line, codePage);
                        return true;
                    });
                });
            nextSpecies = end;
        }
        Batch& oldest = batches.front();
        oldest.done.get();
        // The first batch goes with the header.
        if (!block.empty()) {
            block += oldest.bytes;
            oldest.bytes = std::move(block);
            block.clear();
        }
        if (!write(oldest.bytes))
            return false;
        batches.pop_front();
    }
    return block.empty() || write(block);
}

} // namespace

SummaryFileBytes::SummaryFileBytes(const FieldList& lines, CodePage codePage)
    : m_write([&lines, codePage](std::string start, const SummaryBlockSink& write) {
          return writeLines(lines, codePage, std::move(start), write);
      }),
      m_codePage(codePage) {}

SummaryFileBytes::SummaryFileBytes(TableSummary& summary, CodePage codePage)
    : m_write([&summary, codePage](std::string start, const SummaryBlockSink& write) {
          return writeRows(summary, codePage, std::move(start), write);
      }),
      m_codePage(codePage) {}

SummaryFileBytes::SummaryFileBytes(std::function<bool(const SummaryBlockSink& write)> blocks)
    : m_write(
          [blocks = std::move(blocks)](const std::string& /*start*/,
                                       const SummaryBlockSink& write) { return blocks(write); }),
      m_codePage(CodePage::Windows1252) {}

bool SummaryFileBytes::writeEach(const SummaryBlockSink& write) const {
    return m_write(m_codePage == CodePage::Utf8 ? "\xEF\xBB\xBF" : "", write);
}

std::uint64_t SummaryFileBytes::size() const {
    std::uint64_t size = 0;
    writeEach([&size](std::string_view block) {
        size += block.size();
        return true;
    });
    return size;
}

std::string summaryFileBytes(const SummaryFileBytes& fileBytes) {
    std::string bytes;
    fileBytes.writeEach([&bytes](std::string_view block) {
        bytes += block;
        return true;
    });
    return bytes;
}

std::string summaryFileBytes(const FieldList& lines, CodePage codePage) {
    return summaryFileBytes(SummaryFileBytes(lines, codePage));
}

} // namespace calvane
