#pragma once

#include "window/run/number_box.h"

#include <QStringView>

// The number boxes' reading of a Qt text (see calvane::integerFromText).
inline std::optional<std::int32_t> integerFromText(QStringView text) {
    return calvane::integerFromText(
        std::u16string_view(text.utf16(), static_cast<std::size_t>(text.size())));
}
