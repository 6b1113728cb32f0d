#include "window/win32/background_reading.h"

#include "table/core/wide_text.h"
#include "window/run/background_reading.h"
#include "window/run/background_task.h"
#include "window/win32/progress_dialog.h"

#include <optional>

namespace calvane {

namespace {

// The dialog's timers: its showing, once, and its bar's refreshing.
constexpr UINT_PTR showTimer = 1;
constexpr UINT_PTR refreshTimer = 2;

// The owner as a modal dialog leaves it: disabled, so that it takes no input but still
// paints, while the reading lasts; enabled again with its focus back where it was, and a
// WM_QUIT that came meanwhile passed on, however the reading ends.
class OwnerWaits {
  public:
    explicit OwnerWaits(HWND owner) : m_owner(owner), m_focus(::GetFocus()) {
        ::EnableWindow(m_owner, FALSE);
    }
    ~OwnerWaits() {
        ::EnableWindow(m_owner, TRUE);
        // Once the dialog has shown, its closing activates the owner, which puts the focus back
        // itself.
        if (::GetActiveWindow() == m_owner && ::IsWindow(m_focus))
            ::SetFocus(m_focus);
        if (m_quitCode)
            ::PostQuitMessage(*m_quitCode);
    }
    OwnerWaits(const OwnerWaits&) = delete;
    OwnerWaits& operator=(const OwnerWaits&) = delete;

    // The next message for the owner's loop; false, with the code of a WM_QUIT kept for later,
    // when the loop must end.
    bool nextMessage(MSG& message) {
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got == 0)
            m_quitCode = static_cast<int>(message.wParam);
        return got > 0;
    }

  private:
    HWND m_owner;
    HWND m_focus;
    std::optional<int> m_quitCode;
};

template <class Work> class CurrentWhileAlive {
  public:
    CurrentWhileAlive(Work*& current, Work& work) : m_current(current) { m_current = &work; }
    ~CurrentWhileAlive() { m_current = nullptr; }
    CurrentWhileAlive(const CurrentWhileAlive&) = delete;
    CurrentWhileAlive& operator=(const CurrentWhileAlive&) = delete;

  private:
    Work*& m_current;
};

} // namespace

bool processCsvFileInBackground(HWND owner, HFONT font, const std::string& inputFileName,
                                FieldList& output, TableOptions options, RunAudit* audit,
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
    dialog.onCancel = [&reading] { reading.cancel(); };
    ::SetTimer(wake, showTimer, static_cast<UINT>(progressDialogDelay.count()), nullptr);
    ::SetTimer(wake, refreshTimer, static_cast<UINT>(progressBarRefresh.count()), nullptr);

    MSG message{};
    while (!reading.finished()) {
        if (!waiting.nextMessage(message)) {
            reading.cancel();
            break;
        }
        if (message.message == WM_TIMER && message.hwnd == wake) {
            if (message.wParam == showTimer) {
                ::KillTimer(wake, showTimer);
                if (!reading.finished())
                    dialog.show();
            } else {
                dialog.setBytesDone(reading.bytesDone());
            }
            continue;
        }
        if (dialog.handleKeyboard(message))
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    ::KillTimer(wake, showTimer);
    ::KillTimer(wake, refreshTimer);
    // The dialog outlives the reading: from here on, it has nothing to cancel.
    dialog.onCancel = nullptr;
    return reading.result(output);
}

void runInBackground(HWND owner, std::function<void()> work, BackgroundTask*& current) {
    OwnerWaits waiting(owner);
    // A message posted to the owner wakes the loop below; the owner outlives the work.
    BackgroundTask task(std::move(work), [owner] { ::PostMessageW(owner, WM_NULL, 0, 0); });
    const CurrentWhileAlive<BackgroundTask> published(current, task);
    MSG message{};
    while (!task.finished() && waiting.nextMessage(message)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    task.wait();
}

} // namespace calvane
