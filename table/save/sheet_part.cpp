/*
 * Streams a summary's rows as sheet XML into a file through one reused text block, and formats
 * numbers for such text.
 */
#include "table/save/sheet_part.h"

#include <charconv>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <ios>
#include <utility>

namespace calvane {

bool writeSheetPart(TableSummary& summary, const std::string& path, std::string start,
                    const SheetRowXml& appendRow, std::string_view end) {
    std::ofstream file(std::filesystem::path(std::u8string(path.begin(), path.end())),
                       std::ios::binary);
    std::string block = std::move(start);
    constexpr std::size_t blockBytes = std::size_t{1} << 18;
    writeSummaryCells(summary, [&](std::uint64_t row, std::span<const SummaryCell> cells) {
        appendRow(block, row, cells);
        // Tested after a whole row, so a block may pass 262144 bytes by part of a row.
        if (block.size() >= blockBytes) {
            file.write(block.data(), static_cast<std::streamsize>(block.size()));
            block.clear();
        }
        return static_cast<bool>(file);
    });
    block += end;
    file.write(block.data(), static_cast<std::streamsize>(block.size()));
    // Closing flushes what the stream still buffers, so a late write failure shows in the state
    // returned below.
    file.close();
    return static_cast<bool>(file);
}

void appendShortestNumber(std::string& out, double number) {
    // The longest results, such as -1.7976931348623157e+308, take 24 characters, so to_chars
    // cannot run out of room.
    char text[32];
    const char* const end = std::to_chars(text, text + sizeof text, number).ptr;
    out.append(text, static_cast<std::size_t>(end - text));
}

} // namespace calvane
