/*
 * Joins the steps of a run to the form's widgets. A click builds a front that lives for that one
 * call and passes it to the run flow, which works through the RunFront interface. Settings are
 * read from the form when asked for, and a dismissed file dialog gives no path. Reading and saving
 * hand back the background functions' result, false meaning cancelled, while failures arrive as
 * exceptions.
 */
#include "window/qt/form1.h"

#include "window/qt/background_reading.h"
#include "window/qt/file_dialog.h"
#include "window/qt/message_box.h"
#include "window/qt/spin_edit.h"
#include "window/run/run_flow.h"

#include <QCheckBox>
#include <QFile>

namespace calvane {
namespace {

std::string localPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The run's steps with this window's boxes, dialogs and message boxes; the reading runs in the
// background, with its progress shown and a way to cancel it, and so does the save.
class QtRunFront : public RunFront {
  public:
    explicit QtRunFront(TForm1& form) : m_form(form) {}

    std::int64_t speciesColumn() override { return m_form.SpinEdit1->settle(); }
    std::int64_t firstMeasureColumn() override { return m_form.SpinEdit2->settle(); }
    bool detailedStatistics() override { return m_form.CheckBox1->isChecked(); }
    std::optional<std::string> askInputFile() override { return ask(*m_form.OpenDialog1); }
    std::optional<std::string> askOutputFile() override { return ask(*m_form.SaveDialog1); }
    void showMessage(const std::string& message) override {
        ShowMessage(&m_form, QString::fromStdString(message));
    }
    bool readTable(const std::string& inputFileName, FieldList& output, const TableOptions& options,
                   RunAudit& audit) override {
        return processCsvFileInBackground(&m_form, inputFileName, output, options, &audit);
    }
    bool saveSummary(const FieldList& lines, const std::string& path, CodePage codePage,
                     const SaveRules& rules) override {
        // Runs on the save's thread; capturing by reference works because saveInBackground waits
        // for that thread before returning.
        return saveInBackground(&m_form, path, [&](const std::atomic<bool>* cancel) {
            // The caller's rules are const, so the cancel flag goes into a copy.
            SaveRules cancellable = rules;
            cancellable.cancel = cancel;
            SaveToFile(lines, path, codePage, cancellable);
        });
    }

  private:
    static std::optional<std::string> ask(TFileDialog& dialog) {
        if (!dialog.Execute())
            return std::nullopt;
        return localPath(dialog.FileName());
    }

    TForm1& m_form;
};

} // namespace
} // namespace calvane

void TForm1::Button1Click() {
    calvane::QtRunFront front(*this);
    // The qualification matters: a plain Button1Click here would name this member.
    calvane::Button1Click(front);
}
