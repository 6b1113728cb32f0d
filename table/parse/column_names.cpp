/*
 * Turns the columns that a user chose, by number or by name, into 1-based numbers of a header's
 * columns. groupingColumnNumbers first looks for numbers that are really names, then hands over to
 * chosenColumnNumbers, which expands ranges and calls columnNumberNamed for names. Names match
 * when speciesKey gives them the same key. A choice that cannot be settled throws a
 * ColumnNameError, which carries the columns to show, and explanation builds its French text from
 * them. No state is kept between calls.
 */
#include "table/parse/column_names.h"

#include "table/core/utf.h"
#include "table/parse/line_codec.h"
#include "table/species/case_folding.h"
#include "table/species/species_key.h"

#include <algorithm>
#include <numeric>
#include <unordered_set>
#include <utility>

namespace calvane {

namespace {

// Enough columns for the user to see which was meant, few enough for one line.
constexpr std::size_t maxCloseColumns = 5;

// Names are compared by code point rather than by byte, so that a wrong accented letter counts as
// one slip and not as two. nextCodePoint moves pos forward, which is what ends the loop.
std::u32string foldedCodePoints(std::string_view name, bool turkicCase) {
    std::string folded;
    appendCaseFolded(name, turkicCase, folded);
    std::u32string codePoints;
    for (std::size_t pos = 0; pos < folded.size();)
        codePoints.push_back(nextCodePoint(folded, pos));
    return codePoints;
}

// The fewest code points to insert, remove or replace to turn one text into the other.
std::size_t editDistance(std::u32string_view from, std::u32string_view to) {
    // After round i, row[j] is the distance from the first i code points of from to the first j of
    // to. It starts as 0, 1, 2 and so on: from nothing, j insertions are needed.
    std::vector<std::size_t> row(to.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= from.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= to.size(); ++j) {
            // Saved before it is overwritten: it is the diagonal of the next column, which a
            // single row would otherwise lose.
            const std::size_t above = row[j];
            // In order: remove from's code point, insert to's, or keep or replace it. "bec" to
            // "bac" costs 1, by the diagonal.
            row[j] = std::min(
                {row[j] + 1, row[j - 1] + 1, diagonal + (from[i - 1] == to[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[to.size()];
}

// The columns whose name, letter case aside, holds the one typed, or differs from it by a typing
// slip or two (one in three of its characters at most, one at least), the closest first.
std::vector<HeaderColumn> closeColumns(const FieldList& header, std::string_view name,
                                       bool turkicCase) {
    const std::u32string typed = foldedCodePoints(name, turkicCase);
    // The division rounds down: up to 5 code points allow 1 slip, 6 allow 2 and 9 allow 3.
    const std::size_t slips = std::max<std::size_t>(1, typed.size() / 3);
    std::vector<std::pair<std::size_t, std::size_t>> byDistance; // distance, column index
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::u32string column = foldedCodePoints(header[i], turkicCase);
        // A column without a name would otherwise be one slip away from any name of one letter.
        if (column.empty())
            continue;
        const std::size_t distance = editDistance(typed, column);
        // Holding the typed text is enough at any distance: "bec" is 9 insertions from "longueur
        // bec", yet that column is kept.
        if (column.find(typed) != std::u32string::npos || distance <= slips)
            byDistance.emplace_back(distance, i);
    }
    // Pairs sort by distance, then by index, so among equally close columns the cut keeps the
    // leftmost.
    std::sort(byDistance.begin(), byDistance.end());
    byDistance.resize(std::min(byDistance.size(), maxCloseColumns));
    // The columns that are left go back to header order, as close() promises.
    std::sort(byDistance.begin(), byDistance.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    std::vector<HeaderColumn> close;
    for (const auto& [distance, index] : byDistance)
        close.push_back({index + 1, header[index]});
    return close;
}

std::string columnList(const std::vector<HeaderColumn>& columns) {
    std::string list;
    for (const HeaderColumn& column : columns)
        list += (list.empty() ? "" : ", ") + std::to_string(column.number) + " « " +
                shownText(column.name) + " »";
    return list;
}

} // namespace

// The base is built before the members, so name is still whole when the message reads it, and is
// moved from only afterwards.
ColumnNameError::ColumnNameError(ColumnRole role, std::string name, Fault fault,
                                 std::vector<HeaderColumn> close)
    : TableError("colonne « " + shownText(name) + " » : " +
                 (fault == Fault::Missing               ? "introuvable"
                  : fault == Fault::NumberPastTheHeader ? "numéro hors de l'en-tête"
                                                        : "en double")),
      m_role(role), m_name(std::move(name)), m_fault(fault), m_close(std::move(close)) {}

std::string ColumnNameError::explanation() const {
    if (m_fault == Fault::ChosenTwice)
        return "la colonne " + columnList(m_close) + " est déjà dans la liste";
    // This fault needs at least one column in m_close, since front() is read;
    // groupingColumnNumbers passes exactly one.
    if (m_fault == Fault::NumberPastTheHeader)
        return "l'en-tête n'a pas de colonne " + m_name + ", mais la colonne " +
               columnList(m_close) + " porte ce nom ; donnez son numéro, " +
               std::to_string(m_close.front().number);
    if (m_fault == Fault::Repeated)
        return "plusieurs colonnes de l'en-tête portent ce nom : " + columnList(m_close) +
               " ; donnez son numéro";
    if (m_close.empty())
        return "aucune colonne de l'en-tête ne porte ce nom";
    return "aucune colonne de l'en-tête ne porte ce nom ; colonnes proches : " +
           columnList(m_close);
}

std::size_t columnNumberNamed(const FieldList& header, std::string_view name, bool turkicCase,
                              ColumnRole role) {
    const std::string_view trimmed = trimText(name);
    std::string wanted;
    speciesKey(trimmed, turkicCase, wanted);
    std::vector<HeaderColumn> named;
    std::string key;
    // The scan goes on after a match, because a second column with the same key makes the name
    // ambiguous.
    for (std::size_t i = 0; i < header.size(); ++i) {
        speciesKey(header[i], turkicCase, key);
        if (key == wanted)
            named.push_back({i + 1, header[i]});
    }
    if (named.size() == 1)
        return named.front().number;
    // The error keeps the name as the user typed it, while close columns are sought with the
    // trimmed one.
    if (named.empty())
        throw ColumnNameError(role, std::string(name), ColumnNameError::Fault::Missing,
                              closeColumns(header, trimmed, turkicCase));
    named.resize(std::min(named.size(), maxCloseColumns));
    throw ColumnNameError(role, std::string(name), ColumnNameError::Fault::Repeated,
                          std::move(named));
}

std::vector<std::int64_t> chosenColumnNumbers(const FieldList& header,
                                              const std::vector<ColumnChoice>& choices,
                                              bool turkicCase, ColumnRole role) {
    std::vector<std::int64_t> numbers;
    // Shared by all the choices, so that overlaps between them are caught too: 2 to 4 followed by
    // the name of column 3 throws, with that name as the item.
    std::unordered_set<std::int64_t> listed;
    for (const ColumnChoice& choice : choices) {
        const auto add = [&](std::int64_t number, const std::string& item) {
            if (!listed.insert(number).second) {
                const auto index = static_cast<std::size_t>(number - 1);
                // A number past the header can be listed twice as well; it has no name to show, so
                // an empty one is given.
                throw ColumnNameError(role, item, ColumnNameError::Fault::ChosenTwice,
                                      {{index + 1, index < header.size() ? header[index] : ""}});
            }
            numbers.push_back(number);
        };
        if (!choice.name.empty()) {
            add(static_cast<std::int64_t>(columnNumberNamed(header, choice.name, turkicCase, role)),
                choice.name);
            continue;
        }
        // The first number past the header is enough for the run to report it.
        const std::int64_t stop = std::min(
            choice.last, std::max(choice.first, static_cast<std::int64_t>(header.size()) + 1));
        // With 5 columns, 2 to 1000 stops at 6, and 8 to 20 gives 8 alone, so a huge range costs
        // no more than the header's width.
        for (std::int64_t number = choice.first; number <= stop; ++number)
            add(number, std::to_string(number));
    }
    return numbers;
}

std::vector<std::int64_t> groupingColumnNumbers(const FieldList& header,
                                                const std::vector<ColumnChoice>& choices,
                                                bool turkicCase) {
    std::string wanted;
    std::string key;
    for (const ColumnChoice& choice : choices) {
        // Names, and numbers that the header has, are left to chosenColumnNumbers: a number within
        // the header means that position, even if another column bears it as its name.
        if (!choice.name.empty() || choice.first <= static_cast<std::int64_t>(header.size()))
            continue;
        const std::string number = std::to_string(choice.first);
        speciesKey(number, turkicCase, wanted);
        for (std::size_t i = 0; i < header.size(); ++i) {
            speciesKey(header[i], turkicCase, key);
            // With 5 columns, one of them named "2021", the choice 2021 throws here and the error
            // gives that column's real number.
            if (key == wanted)
                throw ColumnNameError(ColumnRole::Species, number,
                                      ColumnNameError::Fault::NumberPastTheHeader,
                                      {{i + 1, header[i]}});
        }
    }
    // Numbers past the header that name no column are still in the list returned.
    return chosenColumnNumbers(header, choices, turkicCase, ColumnRole::Species);
}

} // namespace calvane
