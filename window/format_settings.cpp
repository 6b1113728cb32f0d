#include "window/format_settings.h"

namespace calvane {

TableOptions FormatSettings;

} // namespace calvane
