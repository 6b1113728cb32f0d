#pragma once

#include "table/run_audit.h"
#include "table/save/summary_file.h"
#include "table/summary/table_summary.h"
#include "table/table_options.h"
#include "table/text/code_page.h"
#include "window/run/run_flow.h"
#include "window/run/summary_results.h"
#include "window/win32/form1.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TForm1;

namespace calvane {

// The run's steps with this window's boxes, dialogs and message boxes. The reading runs on a
// thread of its own behind the progress dialog, and so does the save when it lasts, while the
// window paints and refuses input; the user may cancel either. When the user closes the window
// meanwhile, a reading or a save stops (the old file as it was); when the session ends, a
// reading stops and a save is finished, never left half done. The run then goes no further, and
// the window closes once it has ended. While the results window is open, the dialogs and
// message boxes are modal over it.
class WindowsRunFront : public ResultsFront {
  public:
    explicit WindowsRunFront(TForm1& form);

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
    // The window the dialogs and message boxes are modal over.
    HWND m_owner;
};

} // namespace calvane
