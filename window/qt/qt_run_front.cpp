/*
 * Carries out the steps of a run with the main window's controls. The column numbers and the tick
 * come from the form, the file names from its two dialogs, while messages and progress appear over
 * m_owner. Reading and saving are passed to background helpers, each with a way to be cancelled.
 */
#include "window/qt/qt_run_front.h"

#include "table/save/summary_save.h"
#include "window/qt/background_reading.h"
#include "window/qt/file_dialog.h"
#include "window/qt/form1.h"
#include "window/qt/message_box.h"
#include "window/qt/results_window.h"
#include "window/qt/spin_edit.h"
#include "window/run/summary_results.h"

#include <QByteArray>
#include <QCheckBox>
#include <QFile>
#include <QString>

#include <atomic>
#include <utility>

namespace calvane {

namespace {

// The path goes on as bytes in the encoding Qt uses for file names; a cancelled dialog gives no
// value.
std::optional<std::string> ask(TFileDialog& dialog) {
    if (!dialog.Execute())
        return std::nullopt;
    return QFile::encodeName(dialog.FileName()).toStdString();
}

} // namespace

std::int64_t QtRunFront::speciesColumn() {
    return m_form.SpinEdit1->settle();
}

std::int64_t QtRunFront::firstMeasureColumn() {
    return m_form.SpinEdit2->settle();
}

bool QtRunFront::detailedStatistics() {
    return m_form.CheckBox1->isChecked();
}

std::optional<std::string> QtRunFront::askInputFile() {
    return ask(*m_form.OpenDialog1);
}

std::optional<std::string> QtRunFront::askOutputFile() {
    return ask(*m_form.SaveDialog1);
}

void QtRunFront::showMessage(const std::string& message) {
    ShowMessage(m_owner, QString::fromStdString(message));
}

std::optional<TableSummary> QtRunFront::readTable(const std::string& inputFileName,
                                                  const TableOptions& options, RunAudit& audit) {
    return summariseInBackground(m_owner, inputFileName, options, &audit);
}

bool QtRunFront::saveSummary(TableSummary& summary, const std::string& path, CodePage codePage,
                             const SaveRules& rules) {
    // The lambda holds the arguments by reference, so it must not be used after this method
    // returns.
    return saveInBackground(m_owner, path, [&](const std::atomic<bool>* cancel) {
        // The caller's rules are const, so the cancel flag goes into a copy.
        SaveRules cancellable = rules;
        cancellable.cancel = cancel;
        // Without the qualifier the name would find this class's own method instead.
        calvane::saveSummary(summary, codePage, path, cancellable);
    });
}

void QtRunFront::showResults(std::unique_ptr<SummaryResults> results) {
    // The window takes over the results, and exec returns only once it is closed, so it can live
    // on the stack.
    ResultsWindow window(m_form, std::move(results));
    window.exec();
}

} // namespace calvane
