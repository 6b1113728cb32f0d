/*
 * Turns a piece of table text into flat arrays of species ids and numeric cells, one entry in
 * lineSpecies and lineCellsEnd per data line read. parse finds the line ends and cuts the fields,
 * readFields appends a line's species and numbers, and spelling maps the written name to a
 * registry id. The spelling cache outlives a piece, so a name seen in an earlier one skips
 * decoding and the registry.
 */
#include "chunk_parser.h"

#include "code_page.h"
#include "number_syntax.h"
#include "special_byte_finder.h"
#include "species_key.h"
#include "utf.h"

#include <algorithm>

namespace calvane {

void ChunkResult::clear() {
    validUtf8 = true;
    textEnded = false;
    missingSpeciesField = false;
    lineSpecies.clear();
    lineCellsEnd.clear();
    cellMeasures.clear();
    cellValues.clear();
    firstSpellings.clear();
}

// The UTF-8 check covers the whole chunk, even bytes after a U+0000 or after the line that stops
// the reading.
void ChunkParser::parse(std::string_view chunk, bool validate, bool readLines,
                        ChunkResult& result) {
    result.clear();
    if (validate)
        result.validUtf8 = isValidUtf8(chunk);
    if (!readLines)
        return;
    // A new number makes each cached spelling count as not yet met in this piece, without a walk
    // through the cache.
    ++m_piece;
    // With speciesIndex 6 and 4 header fields, 7 fields are kept.
    const std::int64_t speciesIndex = m_layout.speciesIndex;
    // Fields past the species and the header's last column are never looked at.
    const std::size_t maxFields =
        std::max(speciesIndex < 0 ? 0 : static_cast<std::size_t>(speciesIndex) + 1,
                 m_layout.headerFieldCount);
    SpecialByteFinder finder(chunk);
    const char* const end = chunk.data() + chunk.size();
    const char* lineStart = chunk.data();
    while (lineStart < end) {
        m_fields.clear();
        bool quoted = false;
        const char* fieldStart = lineStart;
        const char* lineEnd = finder.next(lineStart);
        // A quotation mark does not hide a line break: the scan still stops at the next one. The
        // cuts made here at semicolons may then be wrong, so a quoted line is split afresh below.
        while (lineEnd < end && (*lineEnd == ';' || *lineEnd == '"')) {
            if (*lineEnd == '"') {
                quoted = true;
            } else if (m_fields.size() < maxFields) {
                m_fields.push_back(trimText(
                    std::string_view(fieldStart, static_cast<std::size_t>(lineEnd - fieldStart))));
                fieldStart = lineEnd + 1;
            }
            lineEnd = finder.next(lineEnd + 1);
        }
        const std::string_view line(lineStart, static_cast<std::size_t>(lineEnd - lineStart));
        const bool nul = lineEnd < end && *lineEnd == '\0';
        // A line cut short by U+0000 still counts; an empty remainder is no line.
        if (!(nul && line.empty())) {
            if (quoted) {
                m_splitter.split(line, maxFields);
                m_fields = m_splitter.fields();
            } else if (m_fields.size() < maxFields &&
                       (fieldStart < lineEnd || (!line.empty() && line.back() == ';'))) {
                m_fields.push_back(trimText(
                    std::string_view(fieldStart, static_cast<std::size_t>(lineEnd - fieldStart))));
            }
            if (!readFields(m_fields, result)) {
                result.missingSpeciesField = true;
                break;
            }
        }
        if (nul) {
            result.textEnded = true;
            break;
        }
        // CR LF is one break. Were the LF left, it would read as an empty line, which has no
        // species field and would end the piece.
        lineStart = lineEnd + 1;
        if (lineEnd + 1 < end && *lineEnd == '\r' && lineEnd[1] == '\n')
            ++lineStart;
    }
}

// Fails before anything is appended, so the arrays stay in step.
bool ChunkParser::readFields(const std::vector<std::string_view>& fields, ChunkResult& result) {
    const std::int64_t speciesIndex = m_layout.speciesIndex;
    if (speciesIndex < 0 || static_cast<std::size_t>(speciesIndex) >= fields.size())
        return false;
    Spelling& species = spelling(fields[static_cast<std::size_t>(speciesIndex)]);
    const auto line = static_cast<std::uint32_t>(result.lineSpecies.size());
    // Recorded once per spelling, not per species: two spellings with one id give two entries.
    if (species.lastPiece != m_piece) {
        species.lastPiece = m_piece;
        result.firstSpellings.push_back({line, species.name});
    }
    result.lineSpecies.push_back(species.id);
    const std::size_t end = std::min(fields.size(), m_layout.headerFieldCount);
    for (std::size_t i = m_layout.firstMeasureIndex; i < end; ++i) {
        double value;
        if (readCellNumber(fields[i], m_layout.decimalSeparator, value)) {
            result.cellMeasures.push_back(
                static_cast<std::uint32_t>(i - m_layout.firstMeasureIndex));
            result.cellValues.push_back(value);
        }
    }
    // Running total: lines with 2, 0 and 3 numbers store 2, 2 and 5, and a line's cells start
    // where the previous line's end.
    result.lineCellsEnd.push_back(static_cast<std::uint32_t>(result.cellValues.size()));
    return true;
}

ChunkParser::Spelling& ChunkParser::spelling(std::string_view name) {
    // Tables tend to list a species' observations together: try the last one first.
    if (m_lastSpelling != nullptr && name == m_lastSpelling->first)
        return m_lastSpelling->second;
    if (const auto found = m_spellings.find(name); found != m_spellings.end()) {
        m_lastSpelling = &*found;
        return found->second;
    }
    std::string utf8 = m_layout.encoding == TextEncoding::Utf8
                           ? std::string(name)
                           : decodeFromCodePage(name, CodePage::Windows1252);
    speciesKey(utf8, m_layout.turkicCase, m_key);
    const std::uint32_t id = m_registry.idOf(m_key);
    // The key is a copy, since the name is a view of text that the cache may outlive.
    m_lastSpelling = &*m_spellings.emplace(std::string(name), Spelling{id, std::move(utf8)}).first;
    return m_lastSpelling->second;
}

} // namespace calvane
