#include "table/parse/chunk_parser.h"

#include "table/core/utf.h"
#include "table/parse/chosen_measures.h"
#include "table/parse/number_syntax.h"
#include "table/parse/skipped_cells.h"
#include "table/parse/special_byte_finder.h"
#include "table/parse/thousands_separators.h"
#include "table/species/flat_text_map.h"
#include "table/species/group_name.h"
#include "table/species/species_key.h"

#include <algorithm>
#include <optional>
#include <ranges>
#include <utility>

namespace calvane {

void ChunkParser::parse(std::string_view chunk, bool validate, bool readLines, bool lookForUtf8,
                        ChunkResult& result) {
    result.clear();
    if (validate)
        result.validUtf8 = isValidUtf8(chunk);
    if (!readLines)
        return;
    // The one species column is read as it always was, without a look for others.
    if (m_layout.groupIndexes.empty())
        parseLines<false>(chunk, lookForUtf8, result);
    else
        parseLines<true>(chunk, lookForUtf8, result);
}

template <bool severalGroups>
void ChunkParser::parseLines(std::string_view chunk, bool lookForUtf8, ChunkResult& result) {
    ++m_piece;
    // A piece given up halfway leaves nothing for this one to finish.
    m_hasUnnamed = false;
    for (std::string& text : m_lastOtherText)
        text.clear();
    const std::int64_t speciesIndex = m_layout.speciesIndex;
    const std::size_t speciesField =
        speciesIndex < 0 ? SIZE_MAX : static_cast<std::size_t>(speciesIndex);
    const std::size_t firstMeasure = m_layout.firstMeasureIndex;
    // Fields past the species and the header's last column are never looked at.
    const std::size_t maxFields =
        std::max(speciesIndex < 0 ? 0 : speciesField + 1, m_layout.headerFieldCount);
    const std::vector<std::size_t>& groupIndexes = m_layout.groupIndexes;
    if constexpr (severalGroups)
        result.emptyGroupValues.resize(groupIndexes.size());

    std::string_view species;
    std::uint64_t speciesHash = 0;
    // A copy whose key no store of the piece's results can reach, so that it stays in registers.
    const TextHash spellingHash = m_spellingHash;
    // Only the species field and the measure fields are looked at; the unsigned difference
    // puts fields before the first measure out of range too.
    const std::size_t measureCount = m_layout.measureRange();
    // inPiece: the field lies in the piece itself, not in the splitter's copy of a line.
    const auto takeField = [&](std::size_t index, std::string_view field, bool inPiece)
        __attribute__((always_inline)) {
        // The species field is the last grouping field: the line's others are known by then.
        if constexpr (severalGroups) {
            if (index <= speciesField)
                for (std::size_t group = 0; group < groupIndexes.size(); ++group)
                    if (groupIndexes[group] == index)
                        m_groupValues[group] = trimText(field);
        }
        if (index == speciesField) {
            species = severalGroups ? groupName() : trimText(field);
            speciesHash = spellingHash(species);
            m_spellings.prefetch(speciesHash);
        }
        if (index - firstMeasure < measureCount) {
            double value;
            const std::string_view cell = trimText(field);
            // Bytes of the piece after the cell may be read; the splitter's copies have none.
            const std::size_t readable =
                inPiece ? static_cast<std::size_t>(chunk.data() + chunk.size() - cell.data()) : 0;
            if (readCellNumber(cell, m_layout.decimalSeparator, value, readable)) {
                result.cellMeasures.push_back(static_cast<std::uint32_t>(index - firstMeasure));
                result.cellValues.push_back(value);
            } else if (!cell.empty()) [[unlikely]] {
                m_otherCells.push_back({static_cast<std::uint32_t>(result.lineSpecies.size() + 1),
                                        static_cast<std::uint32_t>(index - firstMeasure), cell});
            }
        }
    };
    const auto between = [](const char* begin, const char* stop) {
        return std::string_view(begin, static_cast<std::size_t>(stop - begin));
    };

    // For each field index, how many fields from it on are neither the species nor a measure:
    // their separators are passed over as a run; SIZE_MAX when no field from it on is looked
    // at. Measures lie within the header, so past it only the species field can be looked at
    // and the count is worked out: the table stays the header's size, whatever column number
    // the species has.
    const std::size_t headerEnd = m_layout.headerFieldCount;
    // Copies only of what it uses, kept in registers: the several groups' indexes by address.
    const std::vector<std::size_t>* const groups = &groupIndexes;
    const auto skippablePastHeader = [=](std::size_t index) {
        if constexpr (severalGroups) {
            std::size_t toNextGroup = SIZE_MAX;
            for (const std::size_t group : *groups)
                if (group >= index)
                    toNextGroup = std::min(toNextGroup, group - index);
            return toNextGroup;
        }
        return speciesIndex >= 0 && index <= speciesField ? speciesField - index : SIZE_MAX;
    };
    const auto isGroupField = [&groupIndexes](std::size_t index) {
        return severalGroups && std::ranges::find(groupIndexes, index) != groupIndexes.end();
    };
    m_skippable.assign(headerEnd + 1, 0);
    m_skippable[headerEnd] = skippablePastHeader(headerEnd);
    for (std::size_t index = headerEnd; index-- > 0;)
        if (index != speciesField && !isGroupField(index) && index - firstMeasure >= measureCount)
            m_skippable[index] =
                m_skippable[index + 1] == SIZE_MAX ? SIZE_MAX : m_skippable[index + 1] + 1;
    // Read through a copy of the pointer: the results written in between might alias it.
    const std::size_t* const skippable = m_skippable.data();

    const char separator = m_layout.fieldSeparator;
    SpecialByteFinder finder(chunk, separator);
    const char* const end = chunk.data() + chunk.size();
    const char* tableEnd = end;
    const char* lineStart = chunk.data();
    while (lineStart < end) {
        // Fields are taken as their separators are found; a quotation mark sends the whole
        // line to the splitter, since quoting moves where fields end.
        const std::size_t cellsBefore = result.cellValues.size();
        const std::size_t otherCellsBefore = m_otherCells.size();
        std::size_t fieldCount = 0;
        bool quoted = false;
        const char* fieldStart = lineStart;
        // Passes over the fields that are not looked at, while no quotation mark is met.
        const auto skipFields = [&] {
            const std::size_t count =
                fieldCount <= headerEnd ? skippable[fieldCount] : skippablePastHeader(fieldCount);
            const char* last = nullptr;
            if (count != 0) {
                const std::size_t skipped = finder.skipSeparators(count, last);
                if (skipped != 0) {
                    fieldCount += skipped;
                    fieldStart = last + 1;
                }
            }
        };
        skipFields();
        const char* lineEnd = finder.next();
        // The special bytes that do not end the line are the separator and the quotation mark.
        for (; lineEnd < end && *lineEnd != '\n' && *lineEnd != '\r' && *lineEnd != '\0';
             lineEnd = finder.next()) {
            if (*lineEnd == '"') {
                quoted = true;
            } else if (!quoted) {
                const std::size_t index = fieldCount++;
                // Grouping fields lie up to the species field; takeField finds which they are.
                if ((severalGroups ? index <= speciesField : index == speciesField) ||
                    index - firstMeasure < measureCount)
                    takeField(index, between(fieldStart, lineEnd), true);
                fieldStart = lineEnd + 1;
                skipFields();
            }
        }
        const std::string_view line = between(lineStart, lineEnd);
        const bool nul = lineEnd < end && *lineEnd == '\0';
        // A line cut short by U+0000 still counts; an empty remainder is no line.
        if (!(nul && line.empty())) {
            if (quoted) {
                result.cellMeasures.resize(cellsBefore);
                result.cellValues.resize(cellsBefore);
                m_otherCells.resize(otherCellsBefore);
                m_splitter.split(line, maxFields);
                if (const auto& open = m_splitter.openQuote()) [[unlikely]]
                    result.openQuotes.add(result.lineSpecies.size() + 1, open->field + 1,
                                          textToUtf8(open->cell, m_layout.encoding));
                fieldCount = 0;
                for (const std::string_view field : m_splitter.fields())
                    takeField(fieldCount++, field, false);
            } else if (fieldStart < lineEnd || (!line.empty() && line.back() == separator)) {
                takeField(fieldCount++, between(fieldStart, lineEnd), true);
            }
            if (fieldCount <= speciesField) {
                result.cellMeasures.resize(cellsBefore);
                result.cellValues.resize(cellsBefore);
                m_otherCells.resize(otherCellsBefore);
                result.missingSpeciesField = true;
                result.missingSpeciesLineFields = fieldCount;
                break;
            }
            if constexpr (severalGroups) {
                for (std::size_t group = 0; group < groupIndexes.size(); ++group)
                    if (m_groupValues[group].empty())
                        result.emptyGroupValues[group].add(result.lineSpecies.size() + 1);
            }
            addLine(species, speciesHash, result);
            // The cells and the species of a quoted line may lie in the splitter, which the next
            // one reuses.
            if (quoted) {
                nameSpecies(result);
                summariseOtherCells(result);
            }
        }
        if (nul) {
            result.textEnded = true;
            tableEnd = lineEnd;
            break;
        }
        lineStart = lineEnd + 1;
        if (lineEnd + 1 < end && *lineEnd == '\r' && lineEnd[1] == '\n') {
            ++lineStart;
            finder.next(); // the LF of the pair
        }
    }
    nameSpecies(result);
    summariseOtherCells(result);
    // The finder has looked at every byte of the table: only text above ASCII needs a closer
    // look.
    if (lookForUtf8 && finder.sawHighByte())
        result.utf8Shape = utf8Shape(between(chunk.data(), tableEnd));
    if (m_layout.encoding == TextEncoding::LenientUtf8 && finder.sawHighByte())
        countMalformedUtf8(between(chunk.data(), tableEnd), result);
    if (!m_layout.measureOfField.empty())
        keepChosenMeasures(m_layout, result);
}

std::string_view ChunkParser::groupName() {
    std::string& name = m_groupNames[m_groupNameBuffer];
    name.clear();
    for (std::size_t group = 0; group < m_groupValues.size(); ++group) {
        if (group > 0)
            name += groupValueSeparator;
        name += m_groupValues[group];
    }
    return name;
}

void ChunkParser::nameKey(std::string_view name, std::string& key) const {
    if (m_layout.groupIndexes.empty())
        speciesKey(name, m_layout.turkicCase, key);
    else
        groupKey(name, m_layout.turkicCase, key);
}

void ChunkParser::countMalformedUtf8(std::string_view table, ChunkResult& result) const {
    if (isValidUtf8(table))
        return;
    // Lines end as the parser ends them: at CR LF, LF or CR.
    std::uint64_t lineNumber = 1;
    for (std::size_t start = 0; start < table.size(); ++lineNumber) {
        std::size_t end = table.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = table.size();
        result.malformedUtf8.add(lineNumber,
                                 malformedUtf8Sequences(table.substr(start, end - start)));
        start = end + (table.substr(end).starts_with("\r\n") ? 2 : 1);
    }
}

void ChunkParser::summariseOtherCells(ChunkResult& result) {
    if (m_otherCells.empty())
        return;
    result.otherColumns.resize(m_layout.measureRange());
    m_lastOtherText.resize(m_layout.measureRange());
    const std::string_view otherSeparator = m_layout.otherDecimalSeparator;
    for (const OtherCell& cell : m_otherCells) {
        // Without the other separator, a cell reads the same under both: no need to try.
        double ignored;
        // A grouped number reads under the separator in use once its groups are joined: the
        // other separator would not help it.
        const bool grouped =
            isGroupedNumber(cell.text, m_layout.decimalSeparator, m_layout.thousandsSeparators);
        const bool decimalLike = !grouped && !otherSeparator.empty() &&
                                 cell.text.find(otherSeparator) != std::string_view::npos &&
                                 readCellNumber(cell.text, otherSeparator, ignored);
        OtherCells& column = result.otherColumns[cell.measure];
        column.add(cell.line, grouped       ? OtherCells::Looks::Grouped
                              : decimalLike ? OtherCells::Looks::DecimalLike
                                            : OtherCells::Looks::Other);
        if (grouped && column.groupedExamples.size() < OtherCells::maxExamples)
            column.addGroupedExample(textToUtf8(cell.text, m_layout.encoding));
        // Examples are compared in UTF-8, and only when the text changes; other cells are
        // empty-free, so an empty last text stands for none.
        std::string& lastText = m_lastOtherText[cell.measure];
        if (column.examples.size() < OtherCells::maxExamples && cell.text != lastText) {
            lastText.assign(cell.text);
            column.addExample(textToUtf8(cell.text, m_layout.encoding));
        }
    }
    m_otherCells.clear();
}

void ChunkParser::addLine(std::string_view speciesName, std::uint64_t speciesHash,
                          ChunkResult& result) {
    const auto line = static_cast<std::uint32_t>(result.lineSpecies.size());
    if (speciesName.empty()) [[unlikely]]
        result.specieslessLines.add(line + 1);
    result.lineSpecies.push_back(0);
    result.lineCellsEnd.push_back(static_cast<std::uint32_t>(result.cellValues.size()));
    // While the spellings stay in the cache the line is named at once. With more, the
    // spelling's slot was asked for when the species field was read, but its record is a second
    // wait on memory: it is asked for now and compared when the next line is done, and the line
    // before this one is named meanwhile. Spellings are only ever added, so no line is left
    // unnamed while the table is small.
    if (m_spellings.size() < m_spellingsNamedAtOnce) {
        nameLine(speciesName, speciesHash, line, result);
        return;
    }
    m_spellings.prefetchRecord(speciesHash);
    nameSpecies(result);
    // Field by field: a whole new value would be put together on the stack and copied, and
    // read back before its last store had landed.
    m_unnamed.species = speciesName;
    m_unnamed.hash = speciesHash;
    m_unnamed.line = line;
    m_hasUnnamed = true;
    // The next line's group is put together beside this one's name.
    m_groupNameBuffer ^= 1;
}

void ChunkParser::nameSpecies(ChunkResult& result) {
    if (!m_hasUnnamed)
        return;
    m_hasUnnamed = false;
    nameLine(m_unnamed.species, m_unnamed.hash, m_unnamed.line, result);
}

// Inlined, with the lookup of known spellings: a call or two per line cost as much as the lookup
// itself with few species.
[[gnu::always_inline]] inline void ChunkParser::nameLine(std::string_view speciesName,
                                                         std::uint64_t speciesHash,
                                                         std::uint32_t line, ChunkResult& result) {
    SpellingTable::Record& species = spelling(speciesName, speciesHash, result);
    if (species.value.lastPiece != m_piece) {
        species.value.lastPiece = m_piece;
        result.firstSpellings.push_back({line, spellingName(species)});
    }
    result.lineSpecies[line] = species.value.id;
}

[[gnu::always_inline]] inline SpellingTable::Record&
ChunkParser::spelling(std::string_view name, std::uint64_t hash, ChunkResult& result) {
    // Tables tend to list a species' observations together: try the last one first, by its
    // hash before its bytes.
    if (m_lastSpelling != nullptr && hash == m_lastHash && name == m_lastSpelling->text())
        return *m_lastSpelling;
    m_lastHash = hash;
    if (SpellingTable::Record* found = m_spellings.find(name, hash))
        return *(m_lastSpelling = found);
    return *(m_lastSpelling = &newSpelling(name, hash, result));
}

SpellingTable::Record& ChunkParser::newSpelling(std::string_view name, std::uint64_t hash,
                                                ChunkResult& result) {
    // A name of ASCII is its own UTF-8 in every encoding: most are, and they are not copied.
    const bool ascii = isAscii(name);
    if (!ascii)
        m_utf8 = textToUtf8(name, m_layout.encoding);
    nameKey(ascii ? name : m_utf8, m_key);
    const std::uint32_t id = m_registry.idOf(m_key);
    // A replacement character, read or made by the reading, may join spellings that differ.
    if (!ascii && m_layout.encoding == TextEncoding::LenientUtf8 &&
        m_utf8.find("\uFFFD") != std::string::npos) {
        std::string keyApart;
        nameKey(malformedBytesApart(name), keyApart);
        result.replacedSpellings.push_back({id, std::move(keyApart)});
    }
    const std::string_view extra = ascii || m_utf8 == name ? std::string_view() : m_utf8;
    return m_spellings.insert(name, hash, {id, 0}, extra);
}

} // namespace calvane
