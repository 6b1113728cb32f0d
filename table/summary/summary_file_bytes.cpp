#include "table/summary/summary_file_bytes.h"

namespace calvane {

namespace {

constexpr std::size_t blockBytes = std::size_t{1} << 18;

} // namespace

bool SummaryFileBytes::writeEach(const std::function<bool(std::string_view block)>& write) const {
    std::string block = m_codePage == CodePage::Utf8 ? "\xEF\xBB\xBF" : "";
    block.reserve(blockBytes);
    for (const std::string& line : m_lines) {
        block += encodeToCodePage(line, m_codePage);
        block += "\r\n";
        if (block.size() >= blockBytes) {
            if (!write(block))
                return false;
            block.clear();
        }
    }
    return block.empty() || write(block);
}

std::uint64_t SummaryFileBytes::size() const {
    std::uint64_t size = 0;
    writeEach([&size](std::string_view block) {
        size += block.size();
        return true;
    });
    return size;
}

std::string summaryFileBytes(const FieldList& lines, CodePage codePage) {
    std::string bytes;
    SummaryFileBytes(lines, codePage).writeEach([&bytes](std::string_view block) {
        bytes += block;
        return true;
    });
    return bytes;
}

} // namespace calvane
