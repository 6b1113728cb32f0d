#pragma once

#include "window/run/number_box.h"

#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace calvane {

// A Qt text as the number boxes' rules take it: UTF-16 both.
inline std::u16string_view utf16Text(QStringView text) {
    return std::u16string_view(text.utf16(), static_cast<std::size_t>(text.size()));
}

// The number boxes' reading of a Qt text (see window/run/number_box.h).
inline std::optional<std::int32_t> integerFromText(QStringView text) {
    return integerFromText(utf16Text(text));
}

} // namespace calvane
