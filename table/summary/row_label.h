#pragma once

#include "table/statistics/statistic.h"

#include <string>

namespace calvane {

// The name of a statistic as the summary shows it: "Moyenne", "Erreur type", "Centile 5".
std::string statisticName(Statistic statistic);

// The label of a statistic's rows after the species' name: its name between brackets,
// "(Erreur type)".
std::string rowLabel(Statistic statistic);

} // namespace calvane
