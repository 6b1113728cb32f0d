/*
 * Walks a text once and writes each byte as itself, as a word or as part of a counted run, so that
 * any short text gives a usable test name.
 */
#include "support/case_name.h"

#include <cstdio>

namespace calvane::testing {

namespace {

bool isLiteral(char c) {
    // isalnum takes the values of unsigned char or EOF, and a plain char above 0x7F may be
    // negative, hence the cast.
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

std::string byteName(char c) {
    switch (c) {
    case ' ':
        return "Space";
    case '\t':
        return "Tab";
    case '\r':
        return "Cr";
    case '\n':
        return "Lf";
    case '\0':
        return "Nul";
    case ';':
        return "Semicolon";
    case '"':
        return "Quote";
    case ',':
        return "Comma";
    case '.':
        return "Dot";
    case '+':
        return "Plus";
    case '-':
        return "Minus";
    default:
        char hex[8];
        std::snprintf(hex, sizeof hex, "x%02X", static_cast<unsigned char>(c));
        return hex;
    }
}

} // namespace

std::string spelledName(std::string_view text) {
    if (text.empty())
        return "Empty";
    std::string name;
    bool lastWasLiteral = false;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t run = 1;
        while (i + run < text.size() && text[i + run] == text[i])
            ++run;
        const bool literal = isLiteral(text[i]) && run < 4;
        // Literal letters and digits run on; every spelled piece stands between underscores.
        if (!name.empty() && !(literal && lastWasLiteral))
            name += '_';
        // The whole run is consumed at once; runs of up to three go byte by byte, so 000 stays 000
        // while 0000 becomes 4x0.
        if (run >= 4) {
            name += std::to_string(run) + "x" +
                    (isLiteral(text[i]) ? std::string(1, text[i]) : byteName(text[i]));
            i += run;
        } else if (literal) {
            name += text[i++];
        } else {
            name += byteName(text[i++]);
        }
        // A counted run leaves this false even for letters and digits, so a0000b becomes a_4x0_b
        // and the count cannot blend with its neighbours.
        lastWasLiteral = literal;
    }
    return name;
}

} // namespace calvane::testing
