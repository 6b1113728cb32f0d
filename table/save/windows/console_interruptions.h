#pragma once

#include <mutex>
#include <string>

namespace calvane {

// Ctrl+C, Ctrl+Break, a closed console, logging off and shutting down, which end a console
// program, during a save. Windows tells the program on a thread of its own while the save goes
// on, and ends the process once the handlers have answered. While the object lives, such an
// interruption waits for the save to leave a step that must not stop half done, removes the
// temporary file the save named, and then ends the process with the exit code it would have had: an
// interrupted save leaves the target old or new and no hidden half-written file beside it. One
// object at a time: a second waits for the first to be destroyed.
class ConsoleInterruptions {
  public:
    ConsoleInterruptions();
    ~ConsoleInterruptions();
    ConsoleInterruptions(const ConsoleInterruptions&) = delete;
    ConsoleInterruptions& operator=(const ConsoleInterruptions&) = delete;

    // The file to remove if the process is interrupted, open with FILE_SHARE_DELETE; an empty
    // path for none. Called while holding back since before the file was created, so that no
    // interruption falls between its creation and this; one that comes after the file was
    // renamed finds nothing under its name.
    void removeOnInterruption(std::wstring path, const std::unique_lock<std::mutex>& heldBack);
    // An interruption waits while the lock is held.
    [[nodiscard]] std::unique_lock<std::mutex> holdBack();

  private:
    std::unique_lock<std::mutex> m_oneAtATime;
};

} // namespace calvane
