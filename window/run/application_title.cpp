#include "window/run/application_title.h"

#include "table/species/case_folding.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>

namespace calvane {

std::string titleFromProgramPath(std::string_view programPath) {
    // The path's own rules say where the folder ends: a backslash is one on Windows only.
    const std::u8string fileName =
        std::filesystem::path(std::u8string(programPath.begin(), programPath.end()))
            .filename()
            .u8string();
    const std::string_view name(reinterpret_cast<const char*>(fileName.data()),
                                std::min(fileName.size(), fileName.find(u8'.')));
    if (name.empty())
        return {};
    // The first character is kept whole, however many bytes it takes.
    std::size_t firstEnd = 1;
    while (firstEnd < name.size() && (static_cast<unsigned char>(name[firstEnd]) & 0xC0) == 0x80)
        ++firstEnd;
    std::string title(name.substr(0, firstEnd));
    appendCaseFolded(name.substr(firstEnd), false, title);
    return title;
}

} // namespace calvane
