#include "window/qt/message_box.h"

#include "window/run/application_title.h"

#include <QCoreApplication>
#include <QRect>
#include <QScreen>
#include <Qt>

#include <string>

namespace calvane {

namespace {

// Labels break lines only at line feeds; a carriage return alone or before a line feed is one
// break, as the system's message boxes show it.
QString withLineFeeds(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

// The title of this program, from the path of its running program file.
QString applicationTitle() {
    return QString::fromStdString(
        titleFromProgramPath(QCoreApplication::applicationFilePath().toStdString()));
}

} // namespace

TMessageBox::TMessageBox(QWidget* owner, const QString& message, QMessageBox::Icon icon)
    : QMessageBox(icon, applicationTitle(), withLineFeeds(message), QMessageBox::Ok, owner),
      m_message(message) {
    setTextFormat(Qt::PlainText);
    setDefaultButton(QMessageBox::Ok);
}

void TMessageBox::showEvent(QShowEvent* event) {
    // The base class sizes the box and centres it over its owner; it belongs in the middle of
    // the screen instead, clear of the taskbar and panels.
    QMessageBox::showEvent(event);
    QScreen* shownOn = parentWidget() ? parentWidget()->screen() : screen();
    QRect frame = frameGeometry();
    frame.moveCenter(shownOn->availableGeometry().center());
    move(frame.topLeft());
}

void ShowMessage(QWidget* owner, const QString& message) {
    TMessageBox box(owner, message, QMessageBox::NoIcon);
    box.exec();
}

} // namespace calvane
