/*
 * Makes the message box title from the text of the program's path alone, so the file itself is
 * never opened.
 */
#include "window/application_title.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace calvane {

QString titleFromProgramPath(const QString& programPath) {
    const QString name = QFileInfo(programPath).fileName().section(u'.', 0, 0);
    return name.left(1) + name.mid(1).toLower();
}

QString applicationTitle() {
    return titleFromProgramPath(QCoreApplication::applicationFilePath());
}

} // namespace calvane
