#pragma once

#include "run_cases.h"

#include <QByteArray>
#include <QString>

#include <string>

// What a run shows the user, as ModalAnswerer records it, and a way to lay out its files.
namespace runTexts {

inline const QString notice = QString::fromStdString(calvane::testing::savingNoticeText);
inline const QString success = QString::fromStdString(calvane::testing::successText);
inline const QString openDialog = QStringLiteral("OpenDialog1");
inline const QString saveDialog = QStringLiteral("SaveDialog1");

// The error box of a failure with this message.
QString error(const std::string& message);

// Writes the bytes to a new file, replacing any; a failure fails the calling test.
void write(const QString& path, const QByteArray& bytes);

} // namespace runTexts
