/*
 * Takes the second button from the file dialog through the form's choices and the reading to the
 * results window; a cancelled dialog or a failure in the choices ends it early.
 */
#include "window/run/results_run.h"

#include "window/run/summary_choices.h"

#include <optional>
#include <string>
#include <utility>

namespace calvane {

void Button2Click(ResultsFront& front) {
    const std::optional<std::string> input = front.askInputFile();
    if (!input)
        return;
    SummaryChoices choices;
    if (!showingFailure(front, [&] { choices = formChoices(front); }))
        return;
    if (std::unique_ptr<SummaryResults> results = readResults(front, *input, choices))
        front.showResults(std::move(results));
}

} // namespace calvane
