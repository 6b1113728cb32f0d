#include "window/win32/background_reading.h"

#include "table/core/wide_text.h"
#include "window/run/background_reading.h"
#include "window/run/background_save.h"
#include "window/run/background_task.h"
#include "window/win32/owner_waits.h"
#include "window/win32/progress_dialog.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <utility>

namespace calvane {

namespace {

// The dialog's timers are numbered from 1, in the order of progressTimers.
UINT_PTR timerId(std::size_t index) {
    return index + 1;
}

template <class Work> class CurrentWhileAlive {
  public:
    CurrentWhileAlive(Work*& current, Work& work) : m_current(current) { m_current = &work; }
    ~CurrentWhileAlive() { m_current = nullptr; }
    CurrentWhileAlive(const CurrentWhileAlive&) = delete;
    CurrentWhileAlive& operator=(const CurrentWhileAlive&) = delete;

  private:
    Work*& m_current;
};

// The owner's messages, with the dialog's timers (see progressTimers), until the work has
// finished; a WM_QUIT met meanwhile asks it to stop.
template <class Work>
void waitWithDialog(OwnerWaits& waiting, TProgressDialog& dialog, Work& work) {
    const HWND wake = dialog.Handle();
    for (std::size_t i = 0; i < progressTimers.size(); ++i)
        ::SetTimer(wake, timerId(i), static_cast<UINT>(progressTimers[i].interval.count()),
                   nullptr);
    dialog.onCancel = [&work] { work.cancel(); };
    MSG message{};
    while (!work.finished()) {
        if (!waiting.nextMessage(message)) {
            work.cancel();
            break;
        }
        if (message.message == WM_TIMER && message.hwnd == wake && message.wParam >= timerId(0) &&
            message.wParam <= timerId(progressTimers.size() - 1)) {
            const ProgressTimer& timing = progressTimers[message.wParam - timerId(0)];
            if (!timing.repeats)
                ::KillTimer(wake, message.wParam);
            timing.fire(work, dialog);
            continue;
        }
        if (dialog.handleKeyboard(message))
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    for (std::size_t i = 0; i < progressTimers.size(); ++i)
        ::KillTimer(wake, timerId(i));
    // The dialog outlives the work: from here on, it has nothing to cancel.
    dialog.onCancel = nullptr;
}

} // namespace

std::optional<TableSummary> summariseInBackground(HWND owner, HFONT font,
                                                  const std::string& inputFileName,
                                                  TableOptions options, RunAudit* audit,
                                                  BackgroundReading*& current) {
    // Destroyed last: the owner is enabled before its dialog goes, so that it gets the
    // activation back.
    TProgressDialog dialog(owner, font, wideText(readingLabel(inputFileName)),
                           regularFileSize(inputFileName));
    OwnerWaits waiting(owner);
    const HWND wake = dialog.Handle();
    // A message posted to the dialog wakes the loop below, and any other loop that runs
    // meanwhile dispatches it harmlessly. The dialog outlives the engine's thread.
    BackgroundReading reading(inputFileName, std::move(options), audit,
                              [wake] { ::PostMessageW(wake, WM_NULL, 0, 0); });
    const CurrentWhileAlive<BackgroundReading> published(current, reading);
    waitWithDialog(waiting, dialog, reading);
    return reading.result();
}

bool saveInBackground(HWND owner, HFONT font, const std::string& outputFileName,
                      std::function<void(const std::atomic<bool>* cancel)> save,
                      BackgroundSave*& current) {
    TProgressDialog dialog(owner, font, wideText(savingLabel(outputFileName)), std::nullopt,
                           savingDialogCaption);
    OwnerWaits waiting(owner);
    const HWND wake = dialog.Handle();
    BackgroundSave saving(std::move(save), [wake] { ::PostMessageW(wake, WM_NULL, 0, 0); });
    const CurrentWhileAlive<BackgroundSave> published(current, saving);
    waitWithDialog(waiting, dialog, saving);
    return saving.result();
}

} // namespace calvane
