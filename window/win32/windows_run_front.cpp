/*
 * Carries out a run's requests through the form: settings come from its controls, file names from
 * its dialogs, and reading and saving go through the background helpers. m_owner is the window
 * that dialogs and messages belong to: the form at first, the results window while that one is
 * open. The form's m_closeAfterRun is checked after a reading or a saving, and makes either count
 * as not done.
 */
#include "window/win32/windows_run_front.h"

#include "table/core/wide_text.h"
#include "table/save/summary_save.h"
#include "table/summary/summary_file_bytes.h"
#include "window/run/summary_choices.h"
#include "window/run/summary_results.h"
#include "window/win32/background_reading.h"
#include "window/win32/file_dialog.h"
#include "window/win32/form1.h"
#include "window/win32/message_box.h"
#include "window/win32/results_window.h"
#include "window/win32/spin_edit.h"

#include <windows.h>

#include <atomic>
#include <functional>

#include <memory>
#include <utility>

namespace calvane {

namespace {

std::optional<std::string> ask(TFileDialog& dialog, HWND owner) {
    dialog.setOwner(owner);
    if (!dialog.Execute())
        return std::nullopt;
    return utf8Text(dialog.FileName());
}

} // namespace

WindowsRunFront::WindowsRunFront(TForm1& form) : m_form(form), m_owner(form.Handle) {}

// Settles the box rather than just reading it, so a text still being edited is checked before its
// number is used.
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
    return ask(*m_form.OpenDialog1, m_owner);
}

std::optional<std::string> WindowsRunFront::askOutputFile() {
    return ask(*m_form.SaveDialog1, m_owner);
}

void WindowsRunFront::showMessage(const std::string& message) {
    ShowMessage(m_owner, message);
}

std::optional<TableSummary> WindowsRunFront::readTable(const std::string& inputFileName,
                                                       const TableOptions& options,
                                                       RunAudit& audit) {
    std::optional<TableSummary> summary = summariseInBackground(
        m_owner, m_form.m_font, inputFileName, options, &audit, m_form.m_reading);
    // Even a complete summary is dropped when the form is to close, so the caller gets the same
    // empty result as from a reading that gave none.
    if (m_form.m_closeAfterRun)
        return std::nullopt;
    return summary;
}

bool WindowsRunFront::saveSummary(TableSummary& summary, const std::string& path, CodePage codePage,
                                  const SaveRules& rules) {
    const bool saved = saveInBackground(
        m_owner, m_form.m_font, path,
        [&](const std::atomic<bool>* cancel) {
            // The rules are const and the cancel flag comes only with this call, so a copy carries
            // it.
            SaveRules cancellable = rules;
            cancellable.cancel = cancel;
            calvane::saveSummary(summary, codePage, path, cancellable);
        },
        m_form.m_saving);
    // False does not prove that nothing was written: a finished saving also gives false when the
    // form is to close.
    return saved && !m_form.m_closeAfterRun;
}

void WindowsRunFront::showResults(std::unique_ptr<SummaryResults> results) {
    TResultsWindow window(m_form.Handle, m_form.m_font);
    window.showResults(*results);
    window.onRecompute = [&](const SummaryChoices& choices) {
        // A failed or cancelled reading leaves the results as they were.
        if (std::unique_ptr<SummaryResults> again = recomputeResults(*this, *results, choices)) {
            // The window keeps pointing at the results it shows, so it must turn to the new ones
            // before the move destroys the old ones.
            window.showResults(*again);
            results = std::move(again);
        }
        if (m_form.m_closeAfterRun)
            window.close();
    };
    window.onSave = [&] {
        saveResults(*this, *results);
        if (m_form.m_closeAfterRun)
            window.close();
    };
    // The form, closed meanwhile, closes the results window first.
    const HWND formOwner = m_owner;
    // Until showModal returns, what the two callbacks open through this object belongs to the
    // results window, since the form is disabled.
    m_owner = window.Handle();
    m_form.m_results = &window;
    window.showModal();
    m_form.m_results = nullptr;
    m_owner = formOwner;
}

} // namespace calvane
