#include "window/run/warning_advice.h"

namespace calvane {

namespace {

const char* windowAdvice(AuditWarning::Kind kind) {
    switch (kind) {
    case AuditWarning::Kind::DecimalSeparator:
        return "changez le séparateur décimal de vos réglages régionaux";
    case AuditWarning::Kind::Encoding:
    case AuditWarning::Kind::MalformedUtf8:
        return "enregistrez le fichier en UTF-8 avec une marque d'ordre des octets";
    case AuditWarning::Kind::LostCharacters:
        return "la fenêtre écrit toujours le résumé en Windows-1252 : renommez-les dans le "
               "fichier, ou utilisez calvane-cli -c 65001 pour un résumé en UTF-8";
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

} // namespace calvane
