#pragma once

#include <QString>

namespace calvane {

// The title that captions the program's message boxes, taken from the program file's name:
// no folder, nothing from the first period on, and every character after the first in lower
// case, so "/opt/bin/Calvane.Bin" gives "Calvane".
QString titleFromProgramPath(const QString& programPath);

// The title of this program, from the path of its running program file.
QString applicationTitle();

} // namespace calvane
