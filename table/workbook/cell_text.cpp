/*
 * Turns the values a workbook stores for its cells into text for a table's line. Numbers and dates
 * share one strict parse, and what it refuses comes back as nothing instead of a guessed text. A
 * number is then printed from its double; a date is rounded to seconds, split into day and time,
 * and printed in one of three layouts.
 */
#include "table/workbook/cell_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace calvane {

namespace {

std::optional<double> storedNumber(std::string_view stored) {
    while (!stored.empty() && stored.front() == ' ')
        stored.remove_prefix(1);
    while (!stored.empty() && stored.back() == ' ')
        stored.remove_suffix(1);
    // from_chars accepts a minus sign but no plus.
    if (!stored.empty() && stored.front() == '+')
        stored.remove_prefix(1);
    double value = 0;
    // The whole text must be consumed, so "12abc" is refused; from_chars also reads "inf" and
    // "nan", hence the finite check.
    const auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), value);
    if (error != std::errc{} || end != stored.data() + stored.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::string> numberCellText(std::string_view stored,
                                          std::string_view decimalSeparator) {
    const std::optional<double> value = storedNumber(stored);
    if (!value)
        return std::nullopt;
    std::array<char, 32> digits{};
    // Without a format or precision, to_chars gives the shortest text that reads back to the same
    // double: "3.2500000000000001E-2" becomes "0.0325".
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), *value).ptr;
    std::string text;
    for (const char* c = digits.data(); c != end; ++c) {
        if (*c == '.')
            text += decimalSeparator;
        else
            text += *c;
    }
    return text;
}

std::optional<std::string> serialDateText(std::string_view stored, bool date1904) {
    const std::optional<double> value = storedNumber(stored);
    // Years 1900 to 9999, as spreadsheets have them.
    if (!value || *value < 0 || *value >= 2958466)
        return std::nullopt;
    constexpr std::int64_t secondsADay = 86400;
    // Rounding comes before the split so that a carry reaches the day: 45296.999999 becomes day
    // 45297 at time 0, not 24:00:00 on day 45296.
    const auto seconds = static_cast<std::int64_t>(std::llround(*value * secondsADay));
    std::int64_t days = seconds / secondsADay;
    const std::int64_t time = seconds % secondsADay;
    // Days since 1 January 1970; before 1 March 1900 the 1900 system counts a 29 February that
    // never was, one day too few.
    constexpr std::int64_t daysTo1970 = 25569;
    constexpr std::int64_t daysTo1970From1904 = 24107;
    // Serial 1 gives 1 - 25568 = -25567, 1 January 1900; serial 61 gives 61 - 25569 = -25508, 1
    // March 1900.
    constexpr std::int64_t firstDayAfterMissingLeap = 61;
    if (date1904)
        days -= daysTo1970From1904;
    else
        days -= days < firstDayAfterMissingLeap && days > 0 ? daysTo1970 - 1 : daysTo1970;
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
    std::array<char, 40> text{};
    // Below 1 there is no day part in the 1900 system, so 0.5 is "12:00:00"; in the 1904 system
    // day 0 is a real date, 1 January 1904.
    const bool timeAlone = *value < 1 && !date1904;
    int length = 0;
    if (timeAlone)
        length =
            std::snprintf(text.data(), text.size(), "%02d:%02d:%02d", static_cast<int>(time / 3600),
                          static_cast<int>(time / 60 % 60), static_cast<int>(time % 60));
    else if (time == 0)
        length =
            std::snprintf(text.data(), text.size(), "%04d-%02u-%02u", static_cast<int>(date.year()),
                          static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    else
        length = std::snprintf(text.data(), text.size(), "%04d-%02u-%02u %02d:%02d:%02d",
                               static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                               static_cast<unsigned>(date.day()), static_cast<int>(time / 3600),
                               static_cast<int>(time / 60 % 60), static_cast<int>(time % 60));
    // A negative length from snprintf gives an empty text, not a huge size.
    return std::string(text.data(), static_cast<std::size_t>(std::max(length, 0)));
}

std::string booleanCellText(bool value) {
    return value ? "VRAI" : "FAUX";
}

// Replaces byte for byte, so the length stays the same and CR LF becomes two spaces.
std::string oneLineText(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

} // namespace calvane
