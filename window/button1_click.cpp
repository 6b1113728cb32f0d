/*
 * Carries one run from the button's click to its last message box. The options start as a copy of
 * the shared FormatSettings, so the column numbers taken from the two boxes last for this run
 * only. The reading fills both the output, which is then saved, and the audit, which is turned
 * into warnings after the success box. A std::exception thrown on the way skips the remaining
 * steps and ends in one error box.
 */
#include "window/form1.h"

#include "table/summary_file.h"
#include "window/background_reading.h"
#include "window/file_dialog.h"
#include "window/format_settings.h"
#include "window/message_box.h"
#include "window/spin_edit.h"

#include <QFile>
#include <QStringList>

#include <exception>

namespace {

// Gives the path in the bytes Qt uses for file names on this system.
std::string localPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

void TForm1::Button1Click() {
    if (!OpenDialog1->Execute())
        return;
    try {
        calvane::FieldList output;
        calvane::TableOptions options = calvane::FormatSettings;
        options.speciesColumn = SpinEdit1->Value();
        options.firstMeasureColumn = SpinEdit2->Value();
        calvane::RunAudit audit;
        // A cancelled reading ends the run as a cancelled open dialog does: without a trace.
        if (!processCsvFileInBackground(this, localPath(OpenDialog1->FileName()), output, options,
                                        &audit))
            return;
        ShowMessage(this,
                    QStringLiteral("On va passer maintenant à l'enregistrement du résultat !"));
        if (SaveDialog1->Execute())
            calvane::SaveToFile(output, localPath(SaveDialog1->FileName()), options.codePage);
        ShowMessage(this, QStringLiteral("Le fichier a été traité avec succès."));
        // What the run skipped but most likely should not have, one sentence a line.
        QStringList warnings;
        for (const calvane::AuditWarning& warning :
             calvane::auditWarnings(audit, calvane::WarningAdvice::window))
            warnings.append(QString::fromStdString(warning.message));
        // All warnings share one box, and a run without any shows none.
        if (!warnings.isEmpty())
            ShowMessage(this, warnings.join(u'\r'));
    } catch (const std::exception& E) {
        ShowMessage(this, QStringLiteral("Erreur : \r") + QString::fromUtf8(E.what()));
    }
}
