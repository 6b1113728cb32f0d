#pragma once

#include "window/qt/form1.h"
#include "window/run/background_reading.h"
#include "window/run/progress_dialog_state.h"

#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

class QProgressBar;
class QPushButton;

namespace calvane {

// The dialog of a long reading: modal over its owner, it names the file being read, shows how
// far the reading has come, and offers to stop it with « Annuler » or Escape. A file of unknown
// size, such as a pipe, gets a busy bar. Cancelling only asks: the dialog stays, its button
// disabled, until whoever runs the reading has stopped it and closes the dialog.
class TProgressDialog : public QDialog, public ProgressView {
    Q_OBJECT
  public:
    // label names the reading (see readingLabel); totalBytes the file's size when it is known;
    // caption the dialog's title, the reading's unless given (a save has its own).
    TProgressDialog(QWidget* owner, const QString& label, std::optional<std::uint64_t> totalBytes,
                    const QString& caption = {});

    void appear() override { show(); }
    void setBytesDone(std::uint64_t bytesDone) override;

    bool cancelRequested() const { return m_state.cancelRequested(); }

    // « Annuler », Escape and the window's close button all ask once for the reading to stop.
    void reject() override;

  signals:
    void cancelled();

  private:
    QLabel* m_label;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    ProgressDialogState m_state;
};

} // namespace calvane
