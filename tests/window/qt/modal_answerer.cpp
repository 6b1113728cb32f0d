#include "modal_answerer.h"

#include "window/qt/message_box.h"
#include "window/qt/progress_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QWidget>

#include <utility>

ModalAnswerer::ModalAnswerer(QList<std::optional<QString>> fileAnswers)
    : m_fileAnswers(std::move(fileAnswers)) {
    connect(&m_poll, &QTimer::timeout, this, &ModalAnswerer::answerActiveModal);
    m_poll.start(10);
}

void ModalAnswerer::answerActiveModal() {
    QWidget* modal = QApplication::activeModalWidget();
    // A window manager gives the keyboard back to the window under a dialog that closed; the
    // offscreen platform leaves no window active, and the user clicks on it.
    if (modal && modal->isVisible() && QApplication::activeWindow() == nullptr)
        modal->activateWindow();
    // A user answers a dialog once it is up and has the keyboard.
    if (!modal || !modal->isVisible() || QApplication::activeWindow() != modal)
        return;
    if (auto* progress = qobject_cast<calvane::TProgressDialog*>(modal)) {
        if (progress == m_progressSeen)
            return;
        m_progressSeen = progress;
        seen << progress->objectName();
        if (inspect)
            inspect(progress);
        if (onProgress)
            onProgress(progress);
        return;
    }
    if (modal == m_acting)
        return;
    if (inspect)
        inspect(modal);

    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        seen << dialog->objectName();
        shownFiles << dialog->selectedFiles().value(0);
        const std::optional<QString> answer =
            m_fileAnswers.isEmpty() ? std::nullopt : m_fileAnswers.takeFirst();
        if (!answer) {
            dialog->reject();
            return;
        }
        // Typed as a user types it, into the file name box that has the focus, which also
        // takes the selection off the file that the dialog showed.
        auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        fileName->setFocus();
        fileName->setText(*answer);
        static_cast<QDialog*>(dialog)->accept(); // what the dialog's Open or Save button does
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        auto* ours = qobject_cast<calvane::TMessageBox*>(box);
        seen << (ours ? ours->message() : box->text());
        if (QAbstractButton* button = box->defaultButton())
            button->click();
        else
            box->reject();
    } else if (modal->objectName() == QStringLiteral("ResultsWindow")) {
        seen << modal->objectName();
        if (windowActions.isEmpty()) {
            modal->close();
            return;
        }
        m_acting = modal;
        // Until the action has returned, the window is busy with it (reading or saving in the
        // background, say) and takes no other.
        QTimer::singleShot(0, modal, [this, modal, action = windowActions.takeFirst()] {
            action(modal);
            m_acting = nullptr;
        });
    } else {
        seen << QStringLiteral("unexpected %1").arg(modal->metaObject()->className());
        modal->close();
    }
}
