#pragma once

#include "window/run/run_flow.h"
#include "window/run/summary_results.h"

#include <memory>

namespace calvane {

// A front end that also has the results window, which the second button opens.
class ResultsFront : public RunFront {
  public:
    // Opens the results window over the main form, which owns the results from then on, and
    // returns once the user has closed it.
    virtual void showResults(std::unique_ptr<SummaryResults> results) = 0;
};

// The second button: the input file and its reading as Button1Click has them, then, in place of
// the notice and the save, the results window, where the user looks at the summary, changes the
// choices and saves it, or closes it having written nothing.
void Button2Click(ResultsFront& front);

} // namespace calvane
