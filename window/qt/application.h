#pragma once

#include <QApplication>
#include <QChildEvent>
#include <QObject>
#include <QString>
#include <QTranslator>

namespace calvane {

// The program's application object. Qt's own dialogs and buttons speak the user's language
// where Qt has a translation for it. An exception that escapes an event handler is reported in
// an error box captioned with the application title, and the event loop goes on.
class TApplication : public QApplication {
    Q_OBJECT
  public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

  private:
    QTranslator m_qtTranslation;
};

// What that error box says: the exception's message, with a period added when its last
// character's code comes after that of ".", as after a letter or a digit.
QString exceptionReportText(const QString& message);

} // namespace calvane
