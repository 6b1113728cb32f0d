/*
 * Pairs each warning of a run with advice that can be followed from a window. The advice is chosen
 * by the warning's kind alone and handed to warningMessage, which makes the text. windowWarnings
 * does this for a whole audit, in the order auditWarnings gives.
 */
#include "window/run/warning_advice.h"

#include <algorithm>

namespace calvane {

namespace {

const char* windowAdvice(AuditWarning::Kind kind) {
    switch (kind) {
    case AuditWarning::Kind::DecimalSeparator:
        return "changez le séparateur décimal de vos réglages régionaux";
    case AuditWarning::Kind::Encoding:
        return "enregistrez le fichier en \"CSV UTF-8\" dans le tableur, ou utilisez "
               "calvane-cli -c 65001";
    case AuditWarning::Kind::MalformedUtf8:
        return "enregistrez le fichier en \"CSV UTF-8\" dans le tableur, ou utilisez "
               "calvane-cli -c 1252";
    case AuditWarning::Kind::LostCharacters:
        return "la fenêtre écrit toujours le résumé en Windows-1252 : renommez-les dans le "
               "fichier, ou utilisez calvane-cli -c 65001 pour un résumé en UTF-8";
    // These kinds have no advice of the window's own and fall through to the empty text. They are
    // listed, with no default, so that a compiler that checks switches over enumerations can point
    // out a newly added kind.
    case AuditWarning::Kind::Utf16WithoutMark:
    case AuditWarning::Kind::ForeignSeparator:
    case AuditWarning::Kind::FirstMeasureColumn:
    case AuditWarning::Kind::SpecieslessLines:
    case AuditWarning::Kind::NumericSpecies:
    case AuditWarning::Kind::EmptyColumn:
    case AuditWarning::Kind::OpenQuote:
    case AuditWarning::Kind::ThousandsSeparator:
    case AuditWarning::Kind::LocaleDecimalSeparator:
    case AuditWarning::Kind::InfiniteDeviation:
        break;
    }
    return "";
}

} // namespace

std::string windowWarning(const AuditWarning& warning) {
    return warningMessage(warning, windowAdvice(warning.kind));
}

std::vector<std::string> windowWarnings(const RunAudit& audit) {
    std::vector<std::string> texts;
    for (const AuditWarning& warning : auditWarnings(audit))
        texts.push_back(windowWarning(warning));
    return texts;
}

} // namespace calvane
