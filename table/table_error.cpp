/*
 * Builds the French messages shown to the user, and the full path that such messages can name. The
 * messages about opening and creating a file end with the system's own explanation of the error
 * number.
 */
#include "table_error.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace calvane {

std::string cannotOpenFileMessage(const std::string& path, int errorNumber) {
    return "Impossible d'ouvrir le fichier \"" + path + "\". " + systemErrorText(errorNumber);
}

std::string noUnicodeMappingMessage() {
    return "Aucun mappage pour le caractère Unicode n'existe dans la page de code multi-octet "
           "cible";
}

std::string listIndexOutOfBoundsMessage(std::int64_t index) {
    return "Index de liste hors limites (" + std::to_string(index) + ")";
}

std::string outOfMemoryMessage() {
    return "Mémoire insuffisante";
}

std::string cannotCreateFileMessage(const std::string& path, int errorNumber) {
    return "Impossible de créer le fichier \"" + path + "\". " + systemErrorText(errorNumber);
}

std::string writeErrorMessage() {
    return "Erreur d'écriture dans le flux";
}

std::string fileShortenedMessage(const std::string& path) {
    return "Le fichier \"" + path + "\" a été raccourci par un autre programme pendant sa lecture";
}

std::string systemErrorText(int errorNumber) {
    // GNU strerror_r may return a constant string and leave this buffer untouched, so the text is
    // taken from the return value.
    char buffer[256];
    // GNU strerror_r: thread-safe and translated under LC_MESSAGES.
    std::string text = strerror_r(errorNumber, buffer, sizeof buffer);
    // The cast matters where char is signed: the bytes of a final accented letter would be
    // negative and be trimmed like control characters.
    while (!text.empty() && (text.back() == '.' || static_cast<unsigned char>(text.back()) <= ' '))
        text.pop_back();
    return text;
}

std::string fullPath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return path;
    // Works on the text alone: "/a/b/../c" becomes "/a/c", with no link followed.
    return absolute.lexically_normal().string();
}

} // namespace calvane
