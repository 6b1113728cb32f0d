#include "chunk_parser.h"

#include "code_page.h"
#include "number_syntax.h"
#include "species_key.h"
#include "utf.h"

#include <algorithm>
#include <array>

namespace calvane {

namespace {

// The bytes that end a line: LF, CR, and U+0000, which ends the whole text.
constexpr std::array<bool, 256> lineEnds = [] {
    std::array<bool, 256> table{};
    table['\n'] = table['\r'] = table['\0'] = true;
    return table;
}();

std::size_t findLineEnd(std::string_view text, std::size_t from) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = from;
    while (i < text.size() && !lineEnds[bytes[i]])
        ++i;
    return i;
}

} // namespace

ChunkResult ChunkParser::parse(std::string_view chunk, bool validate, bool readLines) {
    ChunkResult result;
    if (validate)
        result.validUtf8 = isValidUtf8(chunk);
    if (!readLines)
        return result;
    m_spellings.clear();
    m_keys.clear();
    std::size_t pos = 0;
    while (pos < chunk.size()) {
        const std::size_t end = findLineEnd(chunk, pos);
        if (end < chunk.size() && chunk[end] == '\0') {
            // A line cut short by U+0000 still counts; an empty remainder is no line.
            result.textEnded = true;
            if (end > pos && !readLine(chunk.substr(pos, end - pos), result))
                result.missingSpeciesField = true;
            break;
        }
        if (!readLine(chunk.substr(pos, end - pos), result)) {
            result.missingSpeciesField = true;
            break;
        }
        pos = end + 1;
        if (end + 1 < chunk.size() && chunk[end] == '\r' && chunk[end + 1] == '\n')
            ++pos;
    }
    return result;
}

bool ChunkParser::readLine(std::string_view line, ChunkResult& result) {
    const std::int64_t speciesIndex = m_layout.speciesIndex;
    if (speciesIndex < 0)
        return false;
    const auto speciesField = static_cast<std::size_t>(speciesIndex);
    // Fields past the species and the header's last column are never looked at.
    m_splitter.split(line, std::max(speciesField + 1, m_layout.headerFieldCount));
    const auto& fields = m_splitter.fields();
    if (speciesField >= fields.size())
        return false;
    result.lineSpecies.push_back(localSpecies(fields[speciesField], result));
    const std::size_t end = std::min(fields.size(), m_layout.headerFieldCount);
    for (std::size_t i = m_layout.firstMeasureIndex; i < end; ++i) {
        double value;
        if (readCellNumber(fields[i], m_layout.decimalSeparator, value)) {
            result.cellMeasures.push_back(
                static_cast<std::uint32_t>(i - m_layout.firstMeasureIndex));
            result.cellValues.push_back(value);
        }
    }
    result.lineCellsEnd.push_back(static_cast<std::uint32_t>(result.cellValues.size()));
    return true;
}

std::uint32_t ChunkParser::localSpecies(std::string_view name, ChunkResult& result) {
    // Tables tend to list a species' observations together: try the last one first.
    if (!result.lineSpecies.empty() && name == m_lastSpelling)
        return result.lineSpecies.back();
    m_lastSpelling.assign(name);
    const std::string& spelling = m_lastSpelling;
    if (const auto found = m_spellings.find(spelling); found != m_spellings.end())
        return found->second;
    std::string utf8 = m_layout.encoding == TextEncoding::Utf8
                           ? spelling
                           : decodeFromCodePage(name, CodePage::Windows1252);
    speciesKey(utf8, m_layout.turkicCase, m_key);
    auto [entry, added] =
        m_keys.try_emplace(m_key, static_cast<std::uint32_t>(result.speciesNames.size()));
    if (added) {
        result.speciesNames.push_back(std::move(utf8));
        result.speciesKeys.push_back(m_key);
    }
    m_spellings.emplace(spelling, entry->second);
    return entry->second;
}

} // namespace calvane
