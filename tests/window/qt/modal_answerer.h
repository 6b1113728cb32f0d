#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

class QWidget;

namespace calvane {
class TProgressDialog;
} // namespace calvane

// Plays the user in front of the modal dialogs and message boxes that the code under test
// opens: while it lives, it answers each one as soon as it is the active modal widget.
// File dialogs take the next answer in order (a path to type and confirm, or nothing to
// cancel; cancel once the answers run out); message boxes are closed with their default button;
// a progress dialog is watched, not answered: it closes itself when the work ends.
class ModalAnswerer : public QObject {
    Q_OBJECT
  public:
    explicit ModalAnswerer(QList<std::optional<QString>> fileAnswers = {});

    // Called with every modal widget before it is answered, to look at it; with a progress
    // dialog once, when it first shows.
    std::function<void(QWidget*)> inspect;
    // What the user does on seeing a progress dialog, if anything: cancel it, for example.
    std::function<void(calvane::TProgressDialog*)> onProgress;
    // What the user does, in order, each time another modal window of the program's own (the
    // results window) is up, has the keyboard and has done what the last action asked: each
    // action is played a moment later, so that the dialogs it opens are answered in turn. The
    // window is closed once they run out.
    QList<std::function<void(QWidget*)>> windowActions;

    // One line per modal widget answered: the file dialog's or the window's objectName, or the
    // message as the box was given it.
    QStringList seen;
    // For every file dialog, the path that confirming it straight away would have given.
    QStringList shownFiles;

  private:
    void answerActiveModal();

    QPointer<QWidget> m_progressSeen;
    // The window whose action is on its way or being played.
    QPointer<QWidget> m_acting;
    QTimer m_poll;
    QList<std::optional<QString>> m_fileAnswers;
};
