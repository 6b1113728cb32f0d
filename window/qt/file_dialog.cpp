#include "window/qt/file_dialog.h"

#include <QDialog>
#include <QList>
#include <QStringList>

namespace calvane {

TFileDialog::TFileDialog(QWidget* owner, QFileDialog::AcceptMode mode)
    : QObject(owner), m_owner(owner), m_mode(mode) {}

void TFileDialog::setDefaultExt(const QString& extension) {
    m_defaultExt = extension.startsWith(u'.') ? extension.mid(1) : extension;
}

bool TFileDialog::Execute() {
    QFileDialog dialog(m_owner);
    // Qt's own dialog everywhere: it honours every option below on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setObjectName(objectName());
    dialog.setAcceptMode(m_mode);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(m_defaultExt);
    if (!m_fileName.isEmpty())
        dialog.selectFile(m_fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    m_fileName = dialog.selectedFiles().constFirst();
    return true;
}

} // namespace calvane
