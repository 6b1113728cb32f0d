#pragma once

#include "window/run/number_box.h"

#include <QStringView>

namespace calvane {

// The number boxes' reading of a Qt text (see window/run/number_box.h).
inline std::optional<std::int32_t> integerFromText(QStringView text) {
    return integerFromText(
        std::u16string_view(text.utf16(), static_cast<std::size_t>(text.size())));
}

} // namespace calvane
