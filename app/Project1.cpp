// Start-up of the desktop program: one application object, one main window, and the event
// loop until that window is closed.

#include "table/decimal_separator.h"
#include "user_locale/user_locale.h"
#include "window/application.h"
#include "window/form1.h"
#include "window/format_settings.h"

#include <QIcon>

#include <clocale>
#include <csignal>

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    // The taskbar entry and the window's own icon.
    TApplication::setWindowIcon(QIcon(QStringLiteral(":/calvane.png")));

    std::setlocale(LC_ALL, "");
    // Past a file-size limit (ulimit -f) a save then fails with a message instead of ending the
    // program with a partial file.
    std::signal(SIGXFSZ, SIG_IGN);
    calvane::FormatSettings = calvane::userTableOptions();
    // The summary is written in code page 1252: a locale separator that it lacks (U+066B, say)
    // would come out as "?", so the full stop stands in for it, as it does for calvane-cli.
    calvane::FormatSettings.decimalSeparator = calvane::writableDecimalSeparator(
        calvane::FormatSettings.decimalSeparator, calvane::FormatSettings.codePage);

    TForm1 mainForm;
    Form1 = &mainForm;
    // Windows applies the shortcut's "minimised" or "maximised" to the first window shown; on X11
    // the window manager decides. Either way the window starts centred at its normal size.
    mainForm.show();
    TApplication::exec();
    return 0;
}
