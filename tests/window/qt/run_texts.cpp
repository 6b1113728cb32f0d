/*
 * Turns an expected message into the text of its error box and writes test files, counting a short
 * write as a failure.
 */
#include "run_texts.h"

#include <QFile>
#include <QIODevice>
#include <QIODeviceBase>
#include <QTest>
#include <QtTest>

namespace runTexts {

QString error(const std::string& message) {
    return QString::fromStdString(calvane::testing::errorBox(message));
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace runTexts
