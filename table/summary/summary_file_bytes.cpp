#include "table/summary/summary_file_bytes.h"

namespace calvane {

namespace {

constexpr std::size_t blockBytes = std::size_t{1} << 18;

} // namespace

SummaryFileBytes::SummaryFileBytes(const FieldList& lines, CodePage codePage)
    : m_writeLines([&lines](const SummaryLineSink& sink) {
          for (const std::string& line : lines)
              if (!sink(line))
                  return false;
          return true;
      }),
      m_codePage(codePage) {}

SummaryFileBytes::SummaryFileBytes(TableSummary& summary, CodePage codePage)
    : m_writeLines([&summary](const SummaryLineSink& sink) { return summary.writeLines(sink); }),
      m_codePage(codePage) {}

bool SummaryFileBytes::writeEach(const std::function<bool(std::string_view block)>& write) const {
    std::string block = m_codePage == CodePage::Utf8 ? "\xEF\xBB\xBF" : "";
    block.reserve(blockBytes);
    return m_writeLines([&](std::string_view line) {
               block += encodeToCodePage(line, m_codePage);
               block += "\r\n";
               if (block.size() < blockBytes)
                   return true;
               const bool written = write(block);
               block.clear();
               return written;
           }) &&
           (block.empty() || write(block));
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
