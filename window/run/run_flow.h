#pragma once

#include "table/run_audit.h"
#include "table/save/summary_file.h"
#include "table/summary/table_summary.h"
#include "table/table_options.h"
#include "table/text/code_page.h"
#include "window/run/summary_choices.h"
#include "window/run/summary_results.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace calvane {

// What a run needs from the window it is started from. Each front end (the Qt window, the
// Windows window) answers with its own number boxes, file dialogs and message boxes, so the
// steps of a run are written once and behave alike everywhere.
class RunFront {
  public:
    virtual ~RunFront() = default;

    // The number boxes' values, 1-based: the species column and the first measure column. Each
    // box is first settled as leaving it settles it, so that the run uses the number it shows.
    virtual std::int64_t speciesColumn() = 0;
    virtual std::int64_t firstMeasureColumn() = 0;
    // The check box under the number boxes: ticked, the summary has every statistic's rows
    // (count, standard deviation, median and quartiles after the minimum, maximum and mean).
    virtual bool detailedStatistics() = 0;
    // The file dialogs: the chosen path as the engine opens it, or nothing when cancelled.
    virtual std::optional<std::string> askInputFile() = 0;
    virtual std::optional<std::string> askOutputFile() = 0;
    // A modal message box that returns once the user has closed it. Lines are broken with a
    // lone carriage return. UTF-8.
    virtual void showMessage(const std::string& message) = 0;
    // Reads the table's summary (see summariseCsvFile). Nothing when the user stopped the
    // reading; the engine's failures are thrown as they came. The plain reading runs the engine
    // on the calling thread.
    virtual std::optional<TableSummary> readTable(const std::string& inputFileName,
                                                  const TableOptions& options, RunAudit& audit);
    // Saves the summary, its lines made as they are written (see SaveToFile), whose failures are
    // thrown as they came. False when the user cancelled the save or the window is closing
    // meanwhile: the run then ends without another box. The plain save runs on the calling
    // thread.
    virtual bool saveSummary(TableSummary& summary, const std::string& path, CodePage codePage,
                             const SaveRules& rules);
};

// A front end that also has the results window, which the second button opens.
class ResultsFront : public RunFront {
  public:
    // Opens the results window over the main form, which owns the results from then on, and
    // returns once the user has closed it.
    virtual void showResults(std::unique_ptr<SummaryResults> results) = 0;
};

// The texts a run shows besides the engine's own.
inline constexpr const char* savingNotice =
    "On va passer maintenant à l'enregistrement du résultat !";
inline constexpr const char* successMessage = "Le fichier a été traité avec succès.";
// The error box: "Erreur : ", a lone carriage return, then the failure's message as it is, each
// of its lines on a line of the box.
std::string errorMessage(const std::string& failure);

// Runs step; a failure on the way is shown in one error box, and false returned.
bool showingFailure(RunFront& front, const std::function<void()>& step);

// How the window saves a summary read from inputFileName, whichever button started the run.
SaveRules windowSaveRules(const std::string& inputFileName);

// The main form's choices: its number boxes, settled as leaving them settles them, and its check
// box of the detailed statistics.
SummaryChoices formChoices(RunFront& front);

// One run, as the window's button starts it: input file, summary, notice (with the warnings of
// the run after a blank line), output file, success; any failure on the way is shown in one error
// box, and the front end is ready for the next run. The locale's settings come from FormatSettings.
void Button1Click(RunFront& front);

// The second button: the input file and its reading as Button1Click has them, then, in place of
// the notice and the save, the results window, where the user looks at the summary, changes the
// choices and saves it, or closes it having written nothing.
void Button2Click(ResultsFront& front);

// Reads the table with the choices through the front's reading (its progress and its cancel in
// the windows). Nothing when the user stopped the reading, or when it failed: the failure is then
// shown in the error box, in the words of the button's run. The first reading and each
// recomputing in the results window go this way.
std::unique_ptr<SummaryResults> readResults(RunFront& front, const std::string& inputFileName,
                                            const SummaryChoices& choices);

// Reads the shown results' file again with the choices, as readResults does, which lists the
// workbook's sheets again.
std::unique_ptr<SummaryResults> recomputeResults(RunFront& front, const SummaryResults& shown,
                                                 const SummaryChoices& choices);

// Saves the summary as the button's run saves it, in the bytes it writes for the same choices:
// the save dialog, then the success message; a cancelled dialog writes nothing and shows
// nothing; a failure is shown in the error box, and nothing is left of it.
void saveResults(RunFront& front, SummaryResults& results);

} // namespace calvane
