/*
 * Parses the text once into either an index counted from 0 or a name, and chooses() then compares
 * with whichever was set.
 */
#include "table/workbook/sheet_choice.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string>
#include <system_error>

namespace calvane {

SheetChoice::SheetChoice(const std::string& text) {
    if (text.empty()) {
        m_index = 0;
        return;
    }
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be a number: "3" gives index 2, "3rd" becomes a name, and "0", being all
    // digits, chooses no sheet.
    if (error == std::errc{} && end == text.data() + text.size() && number > 0)
        m_index = number - 1;
    else if (error == std::errc::result_out_of_range ||
             std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        m_index = static_cast<std::size_t>(-1); // no sheet has that number
    else
        m_name = text;
}

bool SheetChoice::chooses(std::size_t index, const std::string& name) const {
    return m_index ? *m_index == index : name == m_name;
}

} // namespace calvane
