/*
 * Runs a modal dialog for opening or saving, according to the mode given at construction, filled
 * in from the name, extension and file types set beforehand. Execute writes the confirmed name
 * back to m_fileName, so the next call starts from it.
 */
#include "window/qt/file_dialog.h"

#include "window/run/save_file_type.h"

#include <QConstOverload>
#include <QDialog>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <cstddef>

namespace calvane {

TFileDialog::TFileDialog(QWidget* owner, QFileDialog::AcceptMode mode)
    : QObject(owner), m_owner(owner), m_mode(mode) {}

void TFileDialog::setDefaultExt(const QString& extension) {
    // Both ".csv" and "csv" are kept as "csv".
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
    if (!m_fileTypes.isEmpty()) {
        dialog.setNameFilters(m_fileTypes);
        dialog.selectNameFilter(m_fileTypes.constFirst());
    }
    if (!m_fileName.isEmpty())
        dialog.selectFile(m_fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // The type is the position of the chosen label in m_fileTypes. indexOf gives -1 when the label
    // is not listed, as when no types were set, and the max turns that into 0.
    const auto type = static_cast<std::size_t>(
        std::max<qsizetype>(0, m_fileTypes.indexOf(dialog.selectedNameFilter())));
    m_fileName = QString::fromStdU16String(
        nameOfFileType(dialog.selectedFiles().constFirst().toStdU16String(), type));
    return true;
}

} // namespace calvane
