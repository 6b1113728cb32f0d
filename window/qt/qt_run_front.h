#pragma once

#include "table/run_audit.h"
#include "table/save/summary_file.h"
#include "table/summary/table_summary.h"
#include "table/table_options.h"
#include "table/text/code_page.h"
#include "window/qt/form1.h"
#include "window/run/run_flow.h"
#include "window/run/summary_results.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TForm1;

namespace calvane {

// The run's steps with this window's boxes, dialogs and message boxes; the reading runs in the
// background, with its progress shown and a way to cancel it, and so does the save.
class QtRunFront : public ResultsFront {
  public:
    // The message boxes and progress dialogs are modal over owner: the main window, or the
    // results window that the run goes on in.
    explicit QtRunFront(TForm1& form, QWidget* owner = nullptr)
        : m_form(form), m_owner(owner != nullptr ? owner : &form) {}

    std::int64_t speciesColumn() override;
    std::int64_t firstMeasureColumn() override;
    bool detailedStatistics() override;
    std::optional<std::string> askInputFile() override;
    std::optional<std::string> askOutputFile() override;
    void showMessage(const std::string& message) override;
    std::optional<TableSummary> readTable(const std::string& inputFileName,
                                          const TableOptions& options, RunAudit& audit) override;
    bool saveSummary(TableSummary& summary, const std::string& path, CodePage codePage,
                     const SaveRules& rules) override;
    void showResults(std::unique_ptr<SummaryResults> results) override;

  private:
    TForm1& m_form;
    QWidget* m_owner;
};

} // namespace calvane
