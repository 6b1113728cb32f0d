#pragma once

#include <string>
#include <string_view>

namespace calvane {

// The title that captions the program's message boxes, taken from the program file's name
// (UTF-8): no folder, nothing from the first period on, and every character after the first in
// lower case, so "/opt/bin/Calvane.Bin" gives "Calvane".
std::string titleFromProgramPath(std::string_view programPath);

} // namespace calvane
