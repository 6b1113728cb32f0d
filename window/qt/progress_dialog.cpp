/*
 * Lays out the progress dialog and keeps it in step with m_state, which decides where the bar
 * stands and whether a request to cancel counts. setBytesDone moves the bar, and reject turns an
 * accepted request into the cancelled signal.
 */
#include "window/qt/progress_dialog.h"

#include "window/run/background_reading.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <Qt>

namespace calvane {

TProgressDialog::TProgressDialog(QWidget* owner, const QString& label,
                                 std::optional<std::uint64_t> totalBytes, const QString& caption)
    : QDialog(owner), m_label(new QLabel(this)), m_bar(new QProgressBar(this)),
      m_cancel(new QPushButton(QString::fromUtf8(progressCancelButton), this)),
      m_state(totalBytes) {
    setObjectName(QStringLiteral("ProgressDialog"));
    setWindowTitle(caption.isEmpty() ? QString::fromUtf8(progressDialogCaption) : caption);
    setWindowModality(Qt::ApplicationModal);
    m_label->setObjectName(QStringLiteral("ProgressLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setText(label);
    m_bar->setObjectName(QStringLiteral("ProgressBar"));
    m_bar->setMinimumWidth(barWidth);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    // Enter must not cancel by accident: only a click, Space on the button, or Escape does.
    m_cancel->setAutoDefault(false);
    // A range of 0 to 0 makes QProgressBar show a moving busy bar, for which a percentage would
    // mean nothing.
    if (m_state.busy()) {
        m_bar->setRange(0, 0);
        m_bar->setTextVisible(false);
    } else {
        m_bar->setRange(0, progressBarSteps);
        m_bar->setValue(0);
    }
    connect(m_cancel, &QPushButton::clicked, this, &TProgressDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    // The dialog follows its layout's size, so it adapts when reject changes the label, and the
    // user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TProgressDialog::setBytesDone(std::uint64_t bytesDone) {
    // Without a position from m_state the bar stays where it is.
    if (const std::optional<int> position = m_state.barPosition(bytesDone))
        m_bar->setValue(*position);
}

// QDialog::reject is deliberately not called, since it would hide the dialog. Whoever closes the
// dialog must therefore use another call than this one.
void TProgressDialog::reject() {
    if (!m_state.requestCancel())
        return;
    m_cancel->setEnabled(false);
    m_label->setText(QString::fromUtf8(progressCancellingLabel));
    emit cancelled();
}

} // namespace calvane
