#pragma once

#include "table/summary/outlier_report.h"
#include "window/run/background_value_lines.h"
#include "window/run/summary_results.h"

#include <array>
#include <cstdint>
#include <string>

namespace calvane {

// The heading of the results window's list of suspicious values: « 12 valeurs suspectes, dont
// 3 très éloignées », then « ; les 1000 plus éloignées sont listées » when not all are, or
// « Aucune valeur suspecte ».
std::string valuesHeading(const OutlierReport& report);

// Takes the values with their lines from a second reading that has finished into the results,
// and true then. False when it was stopped, or when it failed (the table changed or went since it
// was read): the heading then says so after its own words, « (lignes introuvables : … ) ».
bool takeValueLines(BackgroundValueLines& lines, SummaryResults& results, std::string& heading);

// The texts of a listed value, in the list's columns: its line, « ? » while it is not known; its
// column, « 22 = Aile (mm) »; its species; its value and the fence it lies beyond, as the summary
// writes its numbers; « très éloignée » when it lies beyond 3 · IQR.
inline constexpr std::array<const char*, 6> valueListColumns{"Ligne",  "Colonne",  "Espèce",
                                                             "Valeur", "Barrière", "Écart"};
std::array<std::string, valueListColumns.size()> valueTexts(const ReportedOutlier& value);

} // namespace calvane
