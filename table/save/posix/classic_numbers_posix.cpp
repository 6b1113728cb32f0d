#include "table/save/classic_numbers.h"

#include <locale.h>

#include <functional>
#include <memory>
#include <type_traits>

namespace calvane {

void withClassicNumbers(const std::function<void()>& work) {
    const locale_t classic = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // Only the "C" locale itself, which needs no memory, could fail: it is already in use then.
    if (classic == static_cast<locale_t>(nullptr)) {
        work();
        return;
    }
    const auto restore = [saved = ::uselocale(classic)](locale_t used) {
        ::uselocale(saved);
        ::freelocale(used);
    };
    const std::unique_ptr<std::remove_pointer_t<locale_t>, decltype(restore)> inUse(classic,
                                                                                    restore);
    work();
}

} // namespace calvane
