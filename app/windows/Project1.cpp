// Start-up of the desktop program on Windows: the user's settings, one main window, and the
// message loop until that window is closed.

#include "table/table_options.h"
#include "window/run/format_settings.h"
#include "window/win32/form1.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    calvane::FormatSettings = calvane::userFormatSettings();
    TForm1 mainForm;
    Form1 = &mainForm;
    mainForm.Show(calvane::startShowCommand(showCommand));
    return calvane::runMessageLoop(mainForm);
}
