// Start-up of the desktop program: one application object, one main window, and the event
// loop until that window is closed.

#include "table/table_options.h"
#include "window/qt/application.h"
#include "window/qt/form1.h"
#include "window/run/format_settings.h"

#include <QIcon>
#include <QString>

#include <clocale>
#include <csignal>

int main(int argc, char* argv[]) {
    calvane::TApplication application(argc, argv);
    // The taskbar entry and the window's own icon.
    calvane::TApplication::setWindowIcon(QIcon(QStringLiteral(":/calvane.png")));

    std::setlocale(LC_ALL, "");
    // Past a file-size limit (ulimit -f) a save then fails with a message instead of ending the
    // program with a partial file.
    std::signal(SIGXFSZ, SIG_IGN);
    calvane::FormatSettings = calvane::userFormatSettings();

    TForm1 mainForm;
    Form1 = &mainForm;
    // Windows applies the shortcut's "minimised" or "maximised" to the first window shown; on X11
    // the window manager decides. Either way the window starts centred at its normal size.
    mainForm.show();
    calvane::TApplication::exec();
    return 0;
}
