#include "run_audit.h"

#include "table_error.h"
#include "utf.h"

#include <algorithm>

namespace calvane {

namespace {

std::string shortened(std::string_view utf8Text) {
    if (utf8Text.size() <= OtherCells::maxExampleBytes)
        return std::string(utf8Text);
    // Cut before a character, never inside one.
    std::size_t cut = OtherCells::maxExampleBytes;
    while (cut > 0 && (static_cast<unsigned char>(utf8Text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(utf8Text.substr(0, cut)) + "…";
}

void appendIfNew(std::vector<std::string>& examples, std::string example) {
    if (examples.size() < OtherCells::maxExamples &&
        std::find(examples.begin(), examples.end(), example) == examples.end())
        examples.push_back(std::move(example));
}

std::string separatorText(char32_t separator) {
    std::string text;
    appendUtf8(text, separator);
    return text;
}

// "3 cellules ignorées qui seraient des nombres", "1 cellule ignorée qui serait un nombre".
std::string decimalWarning(const ColumnAudit& column, char32_t other, WarningAdvice advice) {
    const std::uint64_t cells = column.others.decimalLike;
    const std::string separator = separatorText(other);
    std::string message = "Attention : la colonne « " + shownText(column.name) + " » a " +
                          std::to_string(cells) +
                          (cells == 1 ? " cellule ignorée qui serait un nombre"
                                      : " cellules ignorées qui seraient des nombres") +
                          " avec le séparateur décimal « " + separator + " » (" +
                          (cells == 1 ? "à la ligne " : "la première à la ligne ") +
                          std::to_string(column.others.firstDecimalLikeLine) + ") ; ";
    if (advice == WarningAdvice::commandLine)
        message += "essayez -d " + separator + " ou ";
    message += "changez le séparateur décimal de vos réglages régionaux.";
    return message;
}

std::string encodingWarning(WarningAdvice advice) {
    std::string message = "Attention : le fichier, sans marque d'ordre des octets, a été lu en "
                          "Windows-1252, mais ses octets sont de l'UTF-8 : les noms d'espèces et "
                          "de colonnes peuvent être déformés (« Ã© » pour « é ») ; ";
    if (advice == WarningAdvice::commandLine)
        message += "essayez -c 65001 ou ";
    message += "enregistrez le fichier en UTF-8 avec une marque d'ordre des octets.";
    return message;
}

std::string emptyColumnWarning(const ColumnAudit& column) {
    return "Attention : la colonne « " + shownText(column.name) +
           " » ne contient aucun nombre ; son minimum, son maximum et sa moyenne restent vides "
           "dans le résumé.";
}

} // namespace

void OtherCells::add(std::uint64_t line, bool isDecimalLike) {
    if (count++ == 0)
        firstLine = line;
    if (isDecimalLike && decimalLike++ == 0)
        firstDecimalLikeLine = line;
}

void OtherCells::addExample(std::string_view utf8Text) {
    if (examples.size() < maxExamples)
        appendIfNew(examples, shortened(utf8Text));
}

void OtherCells::add(const OtherCells& later, std::uint64_t lineOffset) {
    if (later.count == 0)
        return;
    if (count == 0)
        firstLine = later.firstLine + lineOffset;
    count += later.count;
    if (later.decimalLike > 0 && decimalLike == 0)
        firstDecimalLikeLine = later.firstDecimalLikeLine + lineOffset;
    decimalLike += later.decimalLike;
    // The later part's first distinct texts include every one the whole text still lacks,
    // since it keeps as many as the whole text can.
    for (const std::string& example : later.examples)
        appendIfNew(examples, example);
}

char32_t otherDecimalSeparator(char32_t decimalSeparator) {
    return decimalSeparator == U',' ? U'.' : U',';
}

std::vector<AuditWarning> auditWarnings(const RunAudit& audit, WarningAdvice advice) {
    std::vector<AuditWarning> warnings;
    if (audit.utf8InCodePage)
        warnings.push_back({AuditWarning::Kind::encoding, std::nullopt, encodingWarning(advice)});
    for (std::size_t i = 0; i < audit.columns.size(); ++i) {
        const ColumnAudit& column = audit.columns[i];
        if (column.others.decimalLike > 0)
            warnings.push_back({AuditWarning::Kind::decimalSeparator, i,
                                decimalWarning(column, audit.otherDecimalSeparator, advice)});
        else if (audit.lines > 0 && column.numbers == 0)
            warnings.push_back({AuditWarning::Kind::emptyColumn, i, emptyColumnWarning(column)});
    }
    return warnings;
}

} // namespace calvane
