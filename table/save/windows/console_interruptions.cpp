#include "table/save/windows/console_interruptions.h"

#include <windows.h>

#include <utility>

namespace calvane {

namespace {

std::mutex oneAtATime;
// Held by the save through a step that must not stop half done, and by the handler while it
// removes the file; it guards the path.
std::mutex steps;
std::wstring pathToRemove;

BOOL WINAPI removeTemporaryFile(DWORD) {
    const std::lock_guard lock(steps);
    // The save's handle is still open: the file goes once the process has closed it.
    if (!pathToRemove.empty())
        ::DeleteFileW(pathToRemove.c_str());
    // Ended here, with the code the system's own handler ends it with, rather than through
    // ExitProcess: that runs the libraries' exit code after stopping the other threads, and
    // waits forever for any lock a stopped worker held (the heap's, the C runtime's).
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(STATUS_CONTROL_C_EXIT));
    return FALSE;
}

} // namespace

ConsoleInterruptions::ConsoleInterruptions() : m_oneAtATime(oneAtATime) {
    ::SetConsoleCtrlHandler(removeTemporaryFile, TRUE);
}

ConsoleInterruptions::~ConsoleInterruptions() {
    ::SetConsoleCtrlHandler(removeTemporaryFile, FALSE);
    removeOnInterruption({}, holdBack());
}

void ConsoleInterruptions::removeOnInterruption(std::wstring path,
                                                const std::unique_lock<std::mutex>&) {
    pathToRemove = std::move(path);
}

std::unique_lock<std::mutex> ConsoleInterruptions::holdBack() {
    return std::unique_lock(steps);
}

} // namespace calvane
