#include "window/win32/windows_run_front.h"

#include "table/core/wide_text.h"
#include "table/save/summary_save.h"
#include "window/win32/background_reading.h"
#include "window/win32/file_dialog.h"
#include "window/win32/form1.h"
#include "window/win32/message_box.h"
#include "window/win32/spin_edit.h"

#include <windows.h>

#include <atomic>

#include <memory>

namespace calvane {

namespace {

std::optional<std::string> ask(TFileDialog& dialog) {
    if (!dialog.Execute())
        return std::nullopt;
    return utf8Text(dialog.FileName());
}

} // namespace

std::int64_t WindowsRunFront::speciesColumn() {
    return m_form.SpinEdit1->settle();
}

std::int64_t WindowsRunFront::firstMeasureColumn() {
    return m_form.SpinEdit2->settle();
}

bool WindowsRunFront::detailedStatistics() {
    return ::SendMessageW(m_form.CheckBox1, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::optional<std::string> WindowsRunFront::askInputFile() {
    return ask(*m_form.OpenDialog1);
}

std::optional<std::string> WindowsRunFront::askOutputFile() {
    return ask(*m_form.SaveDialog1);
}

void WindowsRunFront::showMessage(const std::string& message) {
    ShowMessage(m_form.Handle, message);
}

std::optional<TableSummary> WindowsRunFront::readTable(const std::string& inputFileName,
                                                       const TableOptions& options,
                                                       RunAudit& audit) {
    std::optional<TableSummary> summary = summariseInBackground(
        m_form.Handle, m_form.m_font, inputFileName, options, &audit, m_form.m_reading);
    if (m_form.m_closeAfterRun)
        return std::nullopt;
    return summary;
}

bool WindowsRunFront::saveSummary(TableSummary& summary, const std::string& path, CodePage codePage,
                                  const SaveRules& rules) {
    const bool saved = saveInBackground(
        m_form.Handle, m_form.m_font, path,
        [&](const std::atomic<bool>* cancel) {
            SaveRules cancellable = rules;
            cancellable.cancel = cancel;
            calvane::saveSummary(summary, codePage, path, cancellable);
        },
        m_form.m_saving);
    return saved && !m_form.m_closeAfterRun;
}

} // namespace calvane
