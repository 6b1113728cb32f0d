#pragma once

#include <QByteArray>
#include <QString>

#include <string>

// What a run shows the user, as ModalAnswerer records it, and a way to lay out its files.
namespace runTexts {

inline const QString notice =
    QStringLiteral("On va passer maintenant à l'enregistrement du résultat !");
inline const QString success = QStringLiteral("Le fichier a été traité avec succès.");
inline const QString openDialog = QStringLiteral("OpenDialog1");
inline const QString saveDialog = QStringLiteral("SaveDialog1");

// The error box of a failure with this message.
QString error(const std::string& message);

// Writes the bytes to a new file, replacing any; a failure fails the calling test.
void write(const QString& path, const QByteArray& bytes);

} // namespace runTexts
