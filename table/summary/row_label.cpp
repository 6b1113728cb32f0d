/*
 * Builds the French texts that name a statistic in the summary. A table maps each kind to its
 * name, a percentile gets its number appended, and the row label is that same name between
 * brackets, so a changed name changes both.
 */
#include "table/summary/row_label.h"

#include <algorithm>
#include <iterator>
#include <ranges>
#include <string_view>
#include <utility>

namespace calvane {

namespace {

// Every statistic's name; a percentile's is followed by its number.
constexpr std::pair<Statistic::Kind, std::string_view> statisticNames[] = {
    {Statistic::Minimum, "Minimum"},
    {Statistic::Maximum, "Maximum"},
    {Statistic::Mean, "Moyenne"},
    {Statistic::Count, "Effectif"},
    {Statistic::StandardDeviation, "Écart-type"},
    {Statistic::Median, "Médiane"},
    {Statistic::FirstQuartile, "1er quartile"},
    {Statistic::ThirdQuartile, "3e quartile"},
    {Statistic::StandardError, "Erreur type"},
    {Statistic::CoefficientOfVariation, "Coefficient de variation"},
    {Statistic::ConfidenceLow, "IC 95 % bas"},
    {Statistic::ConfidenceHigh, "IC 95 % haut"},
    {Statistic::InterquartileRange, "Écart interquartile"},
    {Statistic::Range, "Étendue"},
    {Statistic::Sum, "Somme"},
    {Statistic::PopulationStandardDeviation, "Écart-type de la population"},
    {Statistic::Percentile, "Centile"},
};

} // namespace

std::string statisticName(Statistic statistic) {
    // The result of the search is dereferenced directly, so a new kind of statistic needs its
    // entry in statisticNames before it is named here.
    const auto named = std::ranges::find(statisticNames, statistic.kind(),
                                         &std::pair<Statistic::Kind, std::string_view>::first);
    std::string name(named->second);
    // The table holds only the common word: a percent of 90 gives "Centile 90".
    if (statistic.kind() == Statistic::Percentile) {
        name += ' ';
        name += std::to_string(statistic.percent());
    }
    return name;
}

std::string rowLabel(Statistic statistic) {
    // Parentheses, not braces: one copy of '('. Braces would make a string of two characters.
    std::string label(1, '(');
    label += statisticName(statistic);
    label += ')';
    return label;
}

} // namespace calvane
