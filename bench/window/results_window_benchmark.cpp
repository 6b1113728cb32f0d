// How long the results window takes to show a summary once its reading has ended, and how
// quickly its table answers: prints the figures, asserts nothing. Runs on Qt's offscreen
// platform, on a table made by calvane-generate-table (species in column 5, measures from 22):
//
//   calvane-results-window-benchmark TABLE.csv
#include "table/core/table_error.h"
#include "table/process_csv_file.h"
#include "table/run_audit.h"
#include "table/summary/table_summary.h"
#include "window/qt/form1.h"
#include "window/qt/results_window.h"
#include "window/run/format_settings.h"
#include "window/run/results_table.h"
#include "window/run/summary_choices.h"
#include "window/run/summary_results.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTableView>
#include <QVariant>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// The clock is a steady one, so setting the system's time during a run cannot bend a figure.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: calvane-results-window-benchmark TABLE.csv\n", stderr);
        return 2;
    }
    // Has to come before the QApplication below, which picks its platform plugin while it is
    // constructed; set later, it would have no effect.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    calvane::FormatSettings = calvane::userFormatSettings();
    // Set after the user's settings are taken over, which would otherwise overwrite it: the
    // decimal separator is then a comma whatever the machine's own settings say.
    calvane::FormatSettings.decimalSeparator = U',';
    const std::string table = argv[1];
    const calvane::SummaryChoices choices;

    try {
        Clock::time_point start = Clock::now();
        calvane::RunAudit audit;
        calvane::TableSummary summary =
            calvane::summariseCsvFile(table, calvane::resultsOptions(choices), &audit);
        std::printf("reading, numbers kept for the box plots: %.3f s (%llu lines, %zu species, "
                    "%zu measures)\n",
                    secondsSince(start), static_cast<unsigned long long>(audit.lines),
                    summary.speciesCount(), summary.measureNames().size());

        start = Clock::now();
        // The audit and the summary are moved from here on, which is why their figures are printed
        // above.
        auto results = std::make_unique<calvane::SummaryResults>(table, choices, std::move(audit),
                                                                 std::move(summary));
        // Computed from the summary in its final place inside results, since the local one has
        // been moved from.
        results->values.emplace(results->summary.statistics());
        std::printf("suspicious values found: %.3f s (%llu)\n", secondsSince(start),
                    static_cast<unsigned long long>(results->values->count()));

        // Built before the clock is read, so that the form's own construction stays out of the
        // window's figure.
        TForm1 form;
        const Clock::time_point opening = Clock::now();
        calvane::ResultsWindow window(form, std::move(results));
        window.show();
        // Handles the events that show() has queued, so that the time covers their work and not
        // just the calls.
        QCoreApplication::processEvents();
        std::printf("results window built and shown: %.3f s\n", secondsSince(opening));

        // The rows a user scrolling far and wide asks for, as many as a screen shows.
        QAbstractItemModel* model = window.table()->model();
        // A fixed seed, so that runs with the same standard library and row count ask for the same
        // rows.
        std::mt19937 random(1);
        // Both bounds are included, hence the - 1: 500 rows give 0 to 499.
        std::uniform_int_distribution<int> row(0, model->rowCount() - 1);
        constexpr int screens = 200;
        constexpr int rowsPerScreen = 40;
        start = Clock::now();
        std::size_t characters = 0;
        for (int screen = 0; screen < screens; ++screen) {
            const int first = row(random);
            // A screen starting near the end is cut short: of 500 rows, one starting at 490 reads
            // 10, yet counts as a whole screen in the average.
            for (int shown = first; shown < std::min(first + rowsPerScreen, model->rowCount());
                 ++shown)
                for (int column = 0; column < model->columnCount(); ++column)
                    characters += static_cast<std::size_t>(
                        model->index(shown, column).data().toString().size());
        }
        std::printf("table: %d screens of %d rows at random places: %.3f ms a screen (%zu "
                    "characters)\n",
                    screens, rowsPerScreen, secondsSince(start) * 1000 / screens, characters);
        // Restarted only for the limit of 600 s; the figure printed below counts from opening and
        // so includes the scrolling above. A figure beyond the limit can mean that the wait was
        // given up.
        start = Clock::now();
        while (!window.valueLinesFound() && secondsSince(start) < 600)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        std::printf("suspicious values' lines found by the second reading: %.3f s after the "
                    "window was shown\n",
                    secondsSince(opening));
    } catch (const calvane::TableError& error) {
        // Only the table's own errors end here, with 1; wrong usage has already returned 2.
        std::fprintf(stderr, "%s\n", error.fullText().c_str());
        return 1;
    }
    return EXIT_SUCCESS;
}
