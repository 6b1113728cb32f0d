#pragma once

#include "table/run_audit.h"
#include "table/save/summary_file.h"
#include "table/summary/table_summary.h"
#include "table/table_options.h"
#include "table/text/code_page.h"
#include "window/qt/form1.h"
#include "window/run/run_flow.h"

#include <cstdint>
#include <optional>
#include <string>

class TForm1;

namespace calvane {

// The run's steps with this window's boxes, dialogs and message boxes; the reading runs in the
// background, with its progress shown and a way to cancel it, and so does the save.
class QtRunFront : public RunFront {
  public:
    explicit QtRunFront(TForm1& form) : m_form(form) {}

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

  private:
    TForm1& m_form;
};

} // namespace calvane
