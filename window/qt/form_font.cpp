/*
 * Makes the window's font at a given pixel height, registering Wine's font file with Qt
 * beforehand.
 */
#include "window/qt/form_font.h"

#include <QFontDatabase>
#include <QStandardPaths>
#include <QString>

namespace calvane {

namespace {

int registerWineTahoma() {
    const QString file = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                QStringLiteral("wine/fonts/tahoma.ttf"));
    return file.isEmpty() ? -1 : QFontDatabase::addApplicationFont(file);
}

} // namespace

QFont tahoma(int pixelHeight) {
    // The initialiser of a static runs once, at the first call, so the file is registered before
    // any font made here asks for the family by name.
    [[maybe_unused]] static const int wineTahoma = registerWineTahoma();
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    return font;
}

} // namespace calvane
