#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QWidget>

namespace calvane {

// The program's message box: modal over its owner, captioned with the application title, the
// given icon, one OK button that is the default, centred on the work area of the owner's screen.
// Messages break lines with a lone carriage return ("Erreur : \r..."); the box shows every
// carriage return as a line break.
class TMessageBox : public QMessageBox {
    Q_OBJECT
  public:
    TMessageBox(QWidget* owner, const QString& message, QMessageBox::Icon icon);

    // The message exactly as it was given, carriage returns included.
    const QString& message() const { return m_message; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QString m_message;
};

// Shows a message without an icon and returns once the user has closed the box.
void ShowMessage(QWidget* owner, const QString& message);

} // namespace calvane
