#pragma once

#include <functional>

namespace calvane {

// Runs work while the C library writes numbers on this thread with a full stop, whatever locale
// the program set (both programs set the user's): a library that formats the numbers of a file
// with printf then writes them as the file's format wants them. What work throws goes on, with
// the thread's locale given back.
void withClassicNumbers(const std::function<void()>& work);

} // namespace calvane
