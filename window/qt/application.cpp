#include "window/qt/application.h"

#include "window/qt/message_box.h"
#include "window/run/exception_report.h"

#include <QLibraryInfo>
#include <QLocale>

#include <csignal>
#include <exception>

namespace calvane {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
#ifdef SIGPIPE
    // A save to a pipe whose reader stops early fails with a message, as in the command line,
    // instead of ending the program.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    if (m_qtTranslation.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&m_qtTranslation);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        TMessageBox box(activeWindow(), exceptionReportText(QString::fromUtf8(error.what())),
                        QMessageBox::Critical);
        box.exec();
        return false;
    }
}

QString exceptionReportText(const QString& message) {
    // The std::string argument selects the other overload, so this does not call itself.
    return QString::fromStdString(exceptionReportText(message.toStdString()));
}

} // namespace calvane
