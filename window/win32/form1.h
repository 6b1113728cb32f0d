#pragma once

#include "window/win32/background_reading.h"
#include "window/win32/file_dialog.h"
#include "window/win32/spin_edit.h"
// IWYU pragma: no_include "window/win32/windows_run_front.h"

#include <windows.h>

#include <memory>

namespace calvane {
class BackgroundReading;
class BackgroundSave;
class TResultsWindow;
class WindowsRunFront;
} // namespace calvane

// The program's one window, built from the system's own controls: the species and first
// measure column numbers, the choice of the detailed statistics, the button that runs a whole
// summary from the choice of the input file to the saving of the result, and the one that shows
// the summary before it is saved. The window is created hidden; Show puts it on screen.
class TForm1 {
  public:
    TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;
    ~TForm1();

    HWND Handle = nullptr;
    HWND Button1 = nullptr;
    HWND Button2 = nullptr;
    HWND Label1 = nullptr;
    HWND Label2 = nullptr;
    std::unique_ptr<calvane::TOpenDialog> OpenDialog1;
    std::unique_ptr<calvane::TSaveDialog> SaveDialog1;
    std::unique_ptr<calvane::TSpinEdit> SpinEdit1;
    HWND Label3 = nullptr;
    HWND Label4 = nullptr;
    std::unique_ptr<calvane::TSpinEdit> SpinEdit2;
    HWND CheckBox1 = nullptr;

    // One run: input file, summary, notice, output file, success; any failure on the way is
    // shown in one error box, and the window is ready for the next run.
    void Button1Click();
    // The same reading, then the summary on screen in the results window, saved from there if
    // the user wishes.
    void Button2Click();

    // Shows the window with a show command of ShowWindow.
    void Show(int showCommand);
    // The window's keyboard, for the message loop to call before it dispatches a message:
    // Tab and Shift+Tab move through the controls, Space presses the button or ticks the check
    // box, Alt and an underlined letter press the second button or tick the box, and Enter
    // (without Shift, Ctrl or Alt) presses a button too, while in a number box it only beeps. True
    // when the message was handled.
    bool handleKeyboard(MSG& message);

  private:
    // The run reads and saves in the background with the window's font, and tells the window
    // what is under way, so that closing it waits for the run.
    friend class calvane::WindowsRunFront;

    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void createControls();
    // Places every control and sizes the window's fonts for a monitor of that many dots per
    // inch; the layout is drawn at 96.
    void layOut(UINT dpi);

    UINT m_dpi = 96;
    HFONT m_font = nullptr;
    HFONT m_titleFont = nullptr;
    HWND m_focus = nullptr;
    // The reading or the save under way, if any, and whether the window closes once its run
    // has ended.
    calvane::BackgroundReading* m_reading = nullptr;
    calvane::BackgroundSave* m_saving = nullptr;
    // The results window while it is open over this one.
    calvane::TResultsWindow* m_results = nullptr;
    bool m_closeAfterRun = false;
};

// The main window, created by start-up.
extern TForm1* Form1;

namespace calvane {

// The show command the window starts with, for the one the process was started with:
// maximised (3) or minimised without activation (7), else its normal size and place.
int startShowCommand(int processShowCommand);

// The window's message loop, until the window is closed; returns the exit code.
int runMessageLoop(TForm1& form);

} // namespace calvane
