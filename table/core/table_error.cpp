/*
 * Puts together the French sentences that a failed run shows, as pure functions of their arguments
 * with no shared state. Wordings used more than once come from a common helper, so that related
 * messages stay identical. Paths go through shownText, and error numbers become text through
 * systemErrorText or, for a failed read, runtimeErrorText. shownText walks its input one character
 * or one bad byte at a time: sequenceLength proposes a length, the UTF-8 check confirms it, and
 * appendHex spells what cannot be shown as it is.
 */
#include "table/core/table_error.h"

#include "table/core/utf.h"

#include <cstddef>

namespace calvane {

namespace {

// Takes the reason already worded, because the two callers number their errors differently and
// must each translate their own number first.
std::string cannotOpenFile(const std::string& path, const std::string& reason) {
    return "Impossible d'ouvrir le fichier \"" + shownText(path) + "\". " + reason;
}

} // namespace

// The line feed goes before each detail, so the text does not gain one at its end and equals
// what() when there are no details.
std::string TableError::fullText() const {
    std::string text = what();
    for (const std::string& detail : m_details)
        text.append("\n").append(detail);
    return text;
}

std::string cannotOpenFileMessage(const std::string& path, int errorNumber) {
    return cannotOpenFile(path, systemErrorText(errorNumber));
}

std::string cannotReadFileMessage(const std::string& path, int runtimeErrorNumber) {
    return cannotOpenFile(path, runtimeErrorText(runtimeErrorNumber));
}

std::string noUnicodeMappingMessage() {
    return "Aucun mappage pour le caractère Unicode n'existe dans la page de code multi-octet "
           "cible";
}

namespace {

// The index comes as text so that columnOutOfBoundsMessage can pass one below the range of
// std::int64_t.
std::string indexOutOfBoundsMessage(const std::string& index) {
    return "Index de liste hors limites (" + index + ")";
}

} // namespace

std::string listIndexOutOfBoundsMessage(std::int64_t index) {
    return indexOutOfBoundsMessage(std::to_string(index));
}

std::string columnOutOfBoundsMessage(std::int64_t columnNumber) {
    // From 1 up, subtracting 1 cannot overflow: column 1 gives index 0.
    if (columnNumber >= 1)
        return listIndexOutOfBoundsMessage(columnNumber - 1);
    // The magnitude of number − 1, worked out in unsigned arithmetic, which cannot overflow.
    const std::uint64_t magnitude = 0 - static_cast<std::uint64_t>(columnNumber) + 1;
    // The sign is written by hand because the magnitude is unsigned. Column 0 gives "-1", and the
    // smallest std::int64_t, -2^63, gives "-9223372036854775809".
    std::string index = "-";
    index += std::to_string(magnitude);
    return indexOutOfBoundsMessage(index);
}

std::string missingSpeciesFieldMessage(std::uint64_t line, std::int64_t speciesColumn,
                                       std::uint64_t lineFields, bool groupingColumn) {
    const std::string where = "ligne " + std::to_string(line) + " : ";
    if (lineFields == 0)
        return where + "ligne vide";
    return where + "la colonne " + std::to_string(speciesColumn) +
           (groupingColumn ? " des groupes" : " de l'espèce") + " est demandée, la ligne a " +
           std::to_string(lineFields) + (lineFields == 1 ? " colonne" : " colonnes");
}

std::string workbookMessage(const std::string& path, std::string_view extensions) {
    return "Le fichier \"" + shownText(path) + "\" est un classeur de tableur (" +
           std::string(extensions) +
           "), pas un fichier CSV : ouvrez-le dans le tableur, enregistrez-le au format « CSV "
           "(point-virgule) » (Fichier > Enregistrer sous), puis ouvrez ce fichier CSV";
}

std::string outOfMemoryMessage() {
    return "Mémoire insuffisante";
}

std::string cannotCreateFileMessage(const std::string& path, int errorNumber) {
    return "Impossible de créer le fichier \"" + shownText(path) + "\". " +
           systemErrorText(errorNumber);
}

std::string writeErrorMessage() {
    return "Erreur d'écriture dans le flux";
}

std::string writeErrorMessage(const std::string& path, int errorNumber) {
    return writeErrorMessage() + " du fichier \"" + shownText(path) + "\". " +
           systemErrorText(errorNumber);
}

std::string standardOutputWriteErrorMessage(int errorNumber) {
    return writeErrorMessage() + " de la sortie standard. " + systemErrorText(errorNumber);
}

std::string noRoomForOldContentMessage(const std::string& path, int folderError,
                                       const std::string& temporaryFolder, int temporaryError) {
    // Both error numbers are plain ints, so swapping them would compile: folderError explains the
    // file's own folder, temporaryError the temporary one.
    return "Impossible de créer le fichier \"" + shownText(path) +
           "\". Aucune copie de son ancien contenu ne peut être faite, ni dans son dossier (" +
           systemErrorText(folderError) + "), ni dans le dossier temporaire \"" +
           shownText(temporaryFolder) + "\" (" + systemErrorText(temporaryError) + ")";
}

std::string waitingForLockMessage(const std::string& path) {
    return "Le fichier \"" + shownText(path) +
           "\" est verrouillé par un autre programme : l'enregistrement attend qu'il soit "
           "libéré";
}

std::string fileShortenedMessage(const std::string& path) {
    return "Le fichier \"" + shownText(path) +
           "\" a été raccourci par un autre programme pendant sa lecture";
}

std::string sameFileAsInputMessage(const std::string& path) {
    return "Impossible de créer le fichier \"" + shownText(path) +
           "\". C'est le tableau lu : le résumé le remplacerait ; choisissez un autre fichier";
}

std::string noPipeReaderMessage(const std::string& path) {
    return "Impossible de créer le fichier \"" + shownText(path) +
           "\". Aucun programme ne lit ce tube nommé";
}

std::string oldContentKeptMessage(const std::string& path, int errorNumber,
                                  const std::string& backupPath) {
    return writeErrorMessage(path, errorNumber) +
           " ; le fichier est peut-être incomplet, son ancien contenu entier est gardé dans \"" +
           shownText(backupPath) + "\"";
}

namespace {

// Writes exactly the given number of digits, highest first, with leading zeros; higher bits of
// value are dropped. For 0x2028 and 4 digits the shifts 12, 8, 4, 0 give "2028".
void appendHex(std::string& out, const char* prefix, unsigned value, int digits) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    out += prefix;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += hexDigits[(value >> shift) & 0xFu];
}

// The length of the UTF-8 sequence that a lead byte starts; 0 for a byte that starts none.
std::size_t sequenceLength(unsigned char lead) {
    // The gaps between the ranges give 0: 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1
    // could only start overlong forms, and 0xF5 and above would pass U+10FFFF.
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Where the backslash separates the folders of every path, doubling it would make paths hard
// to read; and there a file name cannot hold a control character, so "\n" in a shown path is
// never taken for an escaped line feed.
#ifdef _WIN32
constexpr bool backslashIsEscaped = false;
#else
// Doubling keeps a backslash followed by n in the text distinct from an escaped line feed.
constexpr bool backslashIsEscaped = true;
#endif

} // namespace

std::string shownText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        const std::size_t length = sequenceLength(byte);
        // substr stops at the end of the text, so a sequence cut short there fails the check too.
        // Only the lead byte is escaped before trying again at the next one: E2 80 41 becomes
        // \xE2\x80A, and the valid A survives.
        if (length == 0 || !isValidUtf8(text.substr(pos, length))) {
            appendHex(out, "\\x", byte, 2);
            ++pos;
            continue;
        }
        // nextCodePoint moves pos past the character, so its start is kept for copying the
        // original bytes unchanged.
        const std::size_t start = pos;
        const char32_t character = nextCodePoint(text, pos);
        if (character == U'\\' && backslashIsEscaped)
            out += "\\\\";
        else if (character == U'\n')
            out += "\\n";
        else if (character == U'\r')
            out += "\\r";
        else if (character == U'\t')
            out += "\\t";
        else if (character < U' ' || character == 0x7F)
            appendHex(out, "\\x", static_cast<unsigned>(character), 2);
        else if ((character >= 0x80 && character <= 0x9F) || character == 0x2028 ||
                 character == 0x2029)
            appendHex(out, "\\u", static_cast<unsigned>(character), 4);
        else
            out.append(text, start, pos - start);
    }
    return out;
}

} // namespace calvane
