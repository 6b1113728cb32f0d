#pragma once

#include <QFileDialog>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <utility>

namespace calvane {

// A file dialog that remembers the file the user last confirmed: Execute shows it modally over
// its owner with that file filled in, and on confirmation keeps the chosen full path in
// FileName. A cancelled dialog changes nothing. No title of its own, and any name is returned as
// typed, but for the extension a chosen type of file gives it: neither the file nor its folder has
// to exist, and nothing asks before an existing file is replaced (opening or writing it is what
// fails or replaces).
class TFileDialog : public QObject {
    Q_OBJECT
  public:
    bool Execute();

    const QString& FileName() const { return m_fileName; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }

    // Given to a typed name that has no extension; a leading period is optional.
    void setDefaultExt(const QString& extension);
    // The types of file the dialog lists, the first chosen when it opens; the one the user
    // confirms names the file (see nameOfFileType).
    void setFileTypes(QStringList labels) { m_fileTypes = std::move(labels); }

  protected:
    TFileDialog(QWidget* owner, QFileDialog::AcceptMode mode);

  private:
    QWidget* m_owner;
    QFileDialog::AcceptMode m_mode;
    QString m_fileName;
    QString m_defaultExt;
    QStringList m_fileTypes;
};

class TOpenDialog : public TFileDialog {
    Q_OBJECT
  public:
    explicit TOpenDialog(QWidget* owner) : TFileDialog(owner, QFileDialog::AcceptOpen) {}
};

class TSaveDialog : public TFileDialog {
    Q_OBJECT
  public:
    explicit TSaveDialog(QWidget* owner) : TFileDialog(owner, QFileDialog::AcceptSave) {}
};

} // namespace calvane
