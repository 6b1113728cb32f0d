#include "window/run/format_settings.h"

#include "table/parse/decimal_separator.h"
#include "user_locale/user_locale.h"

namespace calvane {

TableOptions FormatSettings;

TableOptions userFormatSettings() {
    TableOptions settings = userTableOptions();
    settings.decimalSeparator =
        writableDecimalSeparator(settings.decimalSeparator, settings.codePage);
    return settings;
}

} // namespace calvane
