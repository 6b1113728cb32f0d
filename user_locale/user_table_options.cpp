#include "user_locale/user_locale.h"

#include "table/table_options.h"

namespace calvane {

// The same on every system; only how the two settings are read differs.
TableOptions userTableOptions() {
    TableOptions options;
    options.decimalSeparator = userDecimalSeparator();
    options.turkicCase = userTurkicCase();
    return options;
}

} // namespace calvane
