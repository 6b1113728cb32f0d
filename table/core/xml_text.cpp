/*
 * Escapes text for XML in two passes: one looks for anything that needs replacing, and only if it
 * finds something does the second go character by character.
 */
#include "table/core/xml_text.h"

#include <algorithm>

namespace calvane {

void appendXmlText(std::string& out, std::string_view text) {
    // The cast keeps bytes from 0x80 up out of the control range where char is signed, so
    // multi-byte UTF-8 passes unchanged.
    const auto plain = [](char character) {
        return character != '&' && character != '<' && character != '>' && character != '"' &&
               (static_cast<unsigned char>(character) >= 0x20 || character == '\t' ||
                character == '\n' || character == '\r');
    };
    // Nearly every text is plain: it goes in at once.
    if (std::all_of(text.begin(), text.end(), plain)) {
        out += text;
        return;
    }
    for (const char character : text) {
        switch (character) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            if (plain(character))
                out += character;
            else
                out += "\xEF\xBF\xBD";
        }
    }
}

} // namespace calvane
