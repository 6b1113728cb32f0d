#include "summary_file.h"

namespace calvane {

std::string summaryFileBytes(const FieldList& lines, CodePage codePage) {
    // Encoded line by line, so a large summary is held once more at most, not three times.
    std::string bytes = codePage == CodePage::Utf8 ? "\xEF\xBB\xBF" : "";
    for (const std::string& line : lines) {
        bytes += encodeToCodePage(line, codePage);
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace calvane
