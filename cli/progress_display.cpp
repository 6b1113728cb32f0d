/*
 * Redraws one terminal line in place as bytes are reported, and clears it on destruction if it was
 * ever drawn.
 */
#include "cli/progress_display.h"

#include <compare>
#include <cstdio>

namespace calvane {

namespace {

constexpr auto firstShown = std::chrono::seconds(1);
constexpr auto refresh = std::chrono::milliseconds(200);

} // namespace

ProgressDisplay::ProgressDisplay(std::ostream& terminal) : m_terminal(terminal) {}

ProgressDisplay::~ProgressDisplay() {
    if (m_shown)
        m_terminal << "\r\033[K" << std::flush;
}

void ProgressDisplay::update(std::uint64_t bytesDone) {
    const auto now = Clock::now();
    // The first-second wait also keeps the divisor below at 1 or more: 3,000,000,000 bytes after 4
    // s show 3000 Mo and 750 Mo/s.
    if (now - m_start < firstShown || (m_shown && now - m_lastShown < refresh))
        return;
    const double seconds = std::chrono::duration<double>(now - m_start).count();
    const double megabytes = static_cast<double>(bytesDone) / 1e6;
    char line[96];
    // \033[K wipes what a longer previous line left behind.
    std::snprintf(line, sizeof line, "\r%.0f Mo lus, %.0f Mo/s\033[K", megabytes,
                  megabytes / seconds);
    m_terminal << line << std::flush;
    m_shown = true;
    m_lastShown = now;
}

} // namespace calvane
