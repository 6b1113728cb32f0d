#include "cli/outlier_report.h"

#include <string>

namespace calvane {

std::string outliersWarning(const OutlierReport& report) {
    const std::string count = std::to_string(report.count());
    if (report.count() == 1)
        return "Attention : 1 valeur suspecte, hors des barrières de Tukey de son espèce" +
               std::string(report.farCount ? ", très éloignée" : "") +
               " ; --report donne sa ligne.";
    std::string sentence =
        "Attention : " + count + " valeurs suspectes, hors des barrières de Tukey de leur espèce";
    if (report.farCount == 1)
        sentence += ", dont 1 très éloignée";
    else if (report.farCount > 1)
        sentence += ", dont " + std::to_string(report.farCount) + " très éloignées";
    return sentence + " ; --report donne leurs lignes.";
}

} // namespace calvane
