#pragma once

#include "table/core/field_list.h"
#include "table/summary/table_summary.h"
#include "table/text/code_page.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace calvane {

// Takes one block of the summary file; false stops the blocks.
using SummaryBlockSink = std::function<bool(std::string_view block)>;

// The bytes of the summary file: every line in the code page followed by CR LF, after
// EF BB BF when the code page is UTF-8. They are made a block at a time as they are written, so
// that a large summary is not held a second time in full, nor, from its statistics, at all:
// then the rows of several species are made at the same time on the summary's threads. The lines
// or the summary must outlive this.
class SummaryFileBytes {
  public:
    SummaryFileBytes(const FieldList& lines, CodePage codePage);
    SummaryFileBytes(TableSummary& summary, CodePage codePage);
    // Bytes of another file saved as a summary is (a chart): blocks hands them to write in
    // order, as writeEach does, and returns false when write refused one.
    explicit SummaryFileBytes(std::function<bool(const SummaryBlockSink& write)> blocks);

    // Hands the bytes to write in order, in blocks of some hundreds of kilobytes, and stops at
    // the first block that write refuses (returns false); then returns false too.
    bool writeEach(const SummaryBlockSink& write) const;
    // The number of bytes, found by making them once.
    std::uint64_t size() const;

  private:
    // Hands its first argument (the byte-order mark or nothing), then the lines, to write.
    std::function<bool(std::string start, const SummaryBlockSink& write)> m_write;
    CodePage m_codePage;
};

// The same bytes, all at once.
std::string summaryFileBytes(const SummaryFileBytes& fileBytes);
std::string summaryFileBytes(const FieldList& lines, CodePage codePage);

} // namespace calvane
