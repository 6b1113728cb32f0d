#include "table/save/classic_numbers.h"

#include <clocale>
#include <locale.h>

namespace calvane {

ClassicNumbers::ClassicNumbers() {
    locale_t const classic = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (classic == static_cast<locale_t>(nullptr))
        return; // only the "C" locale itself, which needs no memory, could fail
    m_classic = classic;
    m_saved = ::uselocale(classic);
}

ClassicNumbers::~ClassicNumbers() {
    if (m_classic == nullptr)
        return;
    ::uselocale(static_cast<locale_t>(m_saved));
    ::freelocale(static_cast<locale_t>(m_classic));
}

} // namespace calvane
