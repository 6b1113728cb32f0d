/*
 * Picks the command-line advice that fits a warning's kind and passes it, with the warning, to
 * warningMessage for the final text.
 */
#include "cli/warning_advice.h"

#include "table/core/utf.h"

namespace calvane {

namespace {

std::string commandLineAdvice(const AuditWarning& warning) {
    switch (warning.kind) {
    // This kind must come with otherDecimalSeparator set, as value() is read unchecked; for U','
    // the advice begins "essayez -d ,".
    case AuditWarning::Kind::DecimalSeparator:
        return "essayez -d " + utf8Character(warning.otherDecimalSeparator.value()) +
               " ou changez le séparateur décimal de vos réglages régionaux";
    case AuditWarning::Kind::Encoding:
        return "essayez -c 65001 ou enregistrez le fichier en UTF-8 avec une marque d'ordre des "
               "octets";
    case AuditWarning::Kind::MalformedUtf8:
        return "essayez -c 1252 ou enregistrez le fichier en UTF-8";
    case AuditWarning::Kind::LostCharacters:
        return "essayez -c 65001";
    case AuditWarning::Kind::EmptyColumn:
    case AuditWarning::Kind::OpenQuote:
    case AuditWarning::Kind::ThousandsSeparator:
    case AuditWarning::Kind::LocaleDecimalSeparator:
    case AuditWarning::Kind::InfiniteDeviation:
        break;
    }
    // Kinds that break out of the switch get empty advice, so warningMessage is still called but
    // with no option to suggest.
    return {};
}

} // namespace

std::string commandLineWarning(const AuditWarning& warning) {
    return warningMessage(warning, commandLineAdvice(warning));
}

} // namespace calvane
