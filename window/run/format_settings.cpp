#include "window/run/format_settings.h"

#include "table/run_audit.h"
#include "user_locale/user_locale.h"

namespace calvane {

TableOptions FormatSettings;

TableOptions userFormatSettings() {
    TableOptions settings = userTableOptions();
    // The fallback of calvane-cli, without its warning: the window says nothing of it.
    settings.decimalSeparator =
        localeDecimalSeparator(settings.decimalSeparator, settings.codePage).separator;
    return settings;
}

} // namespace calvane
