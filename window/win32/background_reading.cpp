#include "window/win32/background_reading.h"

#include "table/core/run_cancelled.h"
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

// The owner's messages, with the dialog shown once the work lasts and its bar fed when the work
// has a size, until the work has finished; a WM_QUIT met meanwhile asks it to stop.
template <class Work>
void waitWithDialog(OwnerWaits& waiting, TProgressDialog& dialog, Work& work) {
    constexpr bool withBar = requires {
        work.bytesDone();
    };
    const HWND wake = dialog.Handle();
    ::SetTimer(wake, showTimer, static_cast<UINT>(progressDialogDelay.count()), nullptr);
    if (withBar)
        ::SetTimer(wake, refreshTimer, static_cast<UINT>(progressBarRefresh.count()), nullptr);
    dialog.onCancel = [&work] { work.cancel(); };
    MSG message{};
    while (!work.finished()) {
        if (!waiting.nextMessage(message)) {
            work.cancel();
            break;
        }
        if (message.message == WM_TIMER && message.hwnd == wake) {
            if (message.wParam == showTimer) {
                ::KillTimer(wake, showTimer);
                if (!work.finished())
                    dialog.show();
            } else if constexpr (withBar) {
                dialog.setBytesDone(work.bytesDone());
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
    // The dialog outlives the work: from here on, it has nothing to cancel.
    dialog.onCancel = nullptr;
}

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
    waitWithDialog(waiting, dialog, reading);
    return reading.result(output);
}

BackgroundSave::BackgroundSave(std::function<void(const std::atomic<bool>* cancel)> save,
                               std::function<void()> whenDone)
    : m_task(
          [this, save = std::move(save)] {
              try {
                  save(&m_cancel);
              } catch (const RunCancelled&) {
                  m_cancelled = true;
              }
          },
          std::move(whenDone)) {}

bool BackgroundSave::result() {
    m_task.wait();
    return !m_cancelled;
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
