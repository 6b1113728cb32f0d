#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace calvane {

// The legacy code page that stands in for the system's ANSI code page: it decodes input files
// that carry no byte-order mark and encodes the summary file.
enum class CodePage { Windows1252 = 1252, Utf8 = 65001 };

std::optional<CodePage> codePageFromNumber(long number);

// How the bytes of a text stream spell characters. Windows-1252 text is kept as it was read,
// since every byte that matters to the table (separators, quotation marks, digits, line
// breaks) is the same byte as in UTF-8; names are decoded when they are kept. UTF-8 read
// without a mark under code page 65001 is kept as read too, malformed sequences included: they
// become U+FFFD only in the names and cells that are kept, so the run can still tell which
// bytes they were.
enum class TextEncoding { Windows1252, Utf8, LenientUtf8 };

// A name or field of the text in UTF-8, whichever encoding the text's bytes are in.
std::string textToUtf8(std::string_view text, TextEncoding encoding);

// The bytes of one character in the text's encoding; empty when that encoding lacks it, so that
// no text holds it.
std::string characterBytes(char32_t character, TextEncoding encoding);

// Decodes bytes of the code page into UTF-8. Never fails: every Windows-1252 byte is a
// character, and malformed UTF-8 becomes U+FFFD.
std::string decodeFromCodePage(std::string_view bytes, CodePage codePage);

// Encodes UTF-8 text (lone surrogates from UTF-16 input allowed) into the code page. A character
// the code page lacks becomes its best-fit character where one exists, else "?"; never fails.
std::string encodeToCodePage(std::string_view utf8, CodePage codePage);

// The bytes of one character in the code page, when it has that character exactly.
std::optional<std::string> exactCodePageBytes(char32_t character, CodePage codePage);

} // namespace calvane
