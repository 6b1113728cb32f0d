// The piece reader's fast path against a slow reference built on the line codec and the full
// number reader: for any bytes, every data line gives the same species and the same cells in
// the same order, and the piece stops where a line lacks its species field or U+0000 ends the
// text. The two must never disagree, whatever the quoting, spacing or decimal separator, and
// whether the parser looks up each line's species at once or only once it has read the next, and
// whether the measures are a range or chosen one by one, whatever the field separator, and
// whether the lines are grouped by one column or by several.
#include "table/core/field_list.h"
#include "table/parse/chunk_parser.h"
#include "table/parse/chunk_result.h"
#include "table/parse/line_codec.h"
#include "table/parse/number_syntax.h"
#include "table/species/group_name.h"
#include "table/species/species_key.h"
#include "table/species/species_registry.h"
#include "table/text/code_page.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    calvane::DataLayout layout;
    layout.speciesIndex = provider.ConsumeIntegralInRange<std::int64_t>(-1, 6);
    layout.firstMeasureIndex = provider.ConsumeIntegralInRange<std::size_t>(0, 6);
    layout.headerFieldCount = provider.ConsumeIntegralInRange<std::size_t>(0, 12);
    constexpr const char* separators[] = {",", ".", ";", " ", "\"", "\xB7"};
    layout.decimalSeparator = provider.PickValueInArray(separators);
    constexpr char fieldSeparators[] = {';', ',', '\t', '|', ' '};
    layout.fieldSeparator = provider.PickValueInArray(fieldSeparators);
    // Measures chosen one by one: some fields of the range, numbered from its last field back.
    if (provider.ConsumeBool()) {
        layout.measureOfField.assign(layout.measureRange(), calvane::DataLayout::notMeasure);
        for (std::size_t offset = layout.measureOfField.size(); offset-- > 0;)
            if (provider.ConsumeBool())
                layout.measureOfField[offset] =
                    static_cast<std::uint32_t>(layout.chosenMeasureCount++);
    }
    // Lines grouped by two or three columns, the species field the last of them.
    if (provider.ConsumeBool()) {
        const std::size_t groups = provider.ConsumeIntegralInRange<std::size_t>(2, 3);
        for (int tries = 0; tries < 8 && layout.groupIndexes.size() < groups; ++tries) {
            const auto index = provider.ConsumeIntegralInRange<std::size_t>(0, 8);
            if (std::ranges::find(layout.groupIndexes, index) == layout.groupIndexes.end())
                layout.groupIndexes.push_back(index);
        }
        if (layout.groupIndexes.size() < 2)
            layout.groupIndexes.clear();
        else
            layout.speciesIndex = static_cast<std::int64_t>(std::ranges::max(layout.groupIndexes));
    }
    // Lines named as soon as they are read, or only once the next one is, as with a large table.
    const std::size_t namedAtOnce =
        provider.ConsumeBool() ? 0 : calvane::ChunkParser::spellingsInCache;
    const std::string piece = provider.ConsumeRemainingBytesAsString();

    calvane::SpeciesRegistry registry;
    calvane::ChunkParser parser(layout, registry, namedAtOnce);
    calvane::ChunkResult result;
    parser.parse(piece, false, true, false, result);

    // Lines end at LF, CR or CR LF; U+0000 ends the text, and a line it cuts short still counts.
    std::map<std::string, std::uint32_t> idOfKey;
    std::map<std::uint32_t, std::string> keyOfId;
    std::size_t line = 0;
    std::size_t cell = 0;
    for (std::size_t start = 0; start < piece.size();) {
        const std::size_t found = piece.find_first_of(std::string_view("\n\r\0", 3), start);
        const std::size_t end = found == std::string::npos ? piece.size() : found;
        const std::string_view text = std::string_view(piece).substr(start, end - start);
        const bool nul = end < piece.size() && piece[end] == '\0';
        if (!(nul && text.empty())) {
            calvane::LineSplitter splitter(layout.fieldSeparator);
            splitter.split(text);
            const calvane::FieldList fields(splitter.fields().begin(), splitter.fields().end());
            if (layout.speciesIndex < 0 ||
                fields.size() <= static_cast<std::size_t>(layout.speciesIndex)) {
                check(result.missingSpeciesField && result.lineSpecies.size() == line);
                return 0;
            }
            check(line < result.lineSpecies.size());
            const std::uint32_t id = result.lineSpecies[line];
            std::string key;
            if (layout.groupIndexes.empty()) {
                calvane::speciesKey(
                    calvane::textToUtf8(fields[static_cast<std::size_t>(layout.speciesIndex)],
                                        layout.encoding),
                    false, key);
            } else {
                std::string name;
                for (std::size_t group = 0; group < layout.groupIndexes.size(); ++group) {
                    if (group > 0)
                        name += calvane::groupValueSeparator;
                    name +=
                        calvane::textToUtf8(fields[layout.groupIndexes[group]], layout.encoding);
                }
                calvane::groupKey(name, false, key);
            }
            check(idOfKey.emplace(key, id).first->second == id);
            check(keyOfId.emplace(id, key).first->second == key);
            const std::size_t measuresEnd = std::min(layout.headerFieldCount, fields.size());
            for (std::size_t field = layout.firstMeasureIndex; field < measuresEnd; ++field) {
                double value;
                if (!calvane::readCellNumber(fields[field], layout.decimalSeparator, value))
                    continue;
                const std::size_t offset = field - layout.firstMeasureIndex;
                const std::size_t measure =
                    layout.measureOfField.empty() ? offset : layout.measureOfField[offset];
                if (measure == calvane::DataLayout::notMeasure)
                    continue;
                check(cell < result.lineCellsEnd[line]);
                check(result.cellMeasures[cell] == measure);
                check(sameBits(result.cellValues[cell], value));
                ++cell;
            }
            check(cell == result.lineCellsEnd[line]);
            ++line;
        }
        if (nul) {
            check(result.textEnded);
            break;
        }
        start = end + 1;
        if (piece[end] == '\r' && start < piece.size() && piece[start] == '\n')
            ++start;
    }
    check(line == result.lineSpecies.size() && !result.missingSpeciesField);
    return 0;
}
