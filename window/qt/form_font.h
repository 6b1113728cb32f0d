#pragma once

#include <QFont>

namespace calvane {

// The window's typeface, Tahoma, at a character height in pixels of the 96 dpi design (Qt scales
// pixels with the monitor). Debian's fonts-wine ships a font with Tahoma's metrics in a folder
// that fontconfig does not search, so it is registered on first use; where it is missing, Qt
// falls back to another sans-serif font.
QFont tahoma(int pixelHeight);

} // namespace calvane
