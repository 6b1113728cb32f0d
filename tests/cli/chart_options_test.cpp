/*
 * Runs the command line in-process on one small table and checks what --plot and --outliers add to
 * a run. Each test writes the table in the fixture's folder, calls runCli with string streams for
 * its two outputs, and reads back the files, the messages or the JSON report. The numbers of a
 * chart are taken from its data-* attributes by boxesOf and those of a summary by summaryNumbers,
 * both in the same map shape, so that the two can be compared whole.
 */
#include "cli/run_cli.h"

#include "support/pipe_feeder.h"
#include "support/standard_input.h"
#include "support/table_fixture.h"
#include "table/table_options.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <nlohmann/json_fwd.hpp>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace calvane {
namespace {

struct CliResult {
    // 0 is a run that succeeded, 1 a run that failed, 2 a usage error.
    int status;
    std::string out;
    std::string err;
};

// The wings and tails of two species; Parus has one wing of 720 typed for 72,0 on line 6.
const std::string wings = "Site;Espece;Aile;Queue\n"
                          "a;Parus;72,5;60\n"
                          "a;Parus;71,5;61\n"
                          "a;Sitta;90;50\n"
                          "a;Parus;70,5;60\n"
                          "a;Parus;720;62\n"
                          "a;Parus;73;61\n"
                          "a;Parus;72;60\n"
                          "a;Parus;71;61\n"
                          "a;Sitta;91;51\n";

class ChartOptionsTest : public testing::TableFixture {
  protected:
    CliResult run(std::vector<std::string> args) const {
        TableOptions defaults;
        // The table writes its numbers with a comma. Setting it here stands for the user's locale,
        // so the tests need no -d.
        defaults.decimalSeparator = U',';
        std::ostringstream out, err;
        const int status = runCli(args, defaults, out, err, false);
        return {status, out.str(), err.str()};
    }
    // The options of every run here before its own: species column 2, measures from 3.
    std::vector<std::string> withTable(std::vector<std::string> args) const {
        // The table goes last, as the input, and is written anew at each call. A test's own
        // options therefore stand between the common ones and the file name, and each must bring
        // its value along, or it would take the table's name as one.
        args.insert(args.begin(), {"-s", "2", "-m", "3"});
        args.push_back(write("wings.csv", wings).string());
        return args;
    }
};

TEST_F(ChartOptionsTest, OutliersAreCountedInOneSentence) {
    const CliResult result = run(withTable({"--outliers", "-o", path("out.csv").string()}));
    EXPECT_EQ(result.status, 0);
    // The wings of Parus in order are 70.5, 71, 71.5, 72, 72.5, 73 and 720. The quartiles fall
    // halfway between neighbours, at 71.25 and 72.75, so the upper fence is 72.75 + 1.5 * 1.5 = 75
    // and the far one 72.75 + 3 * 1.5 = 77.25; 720 is past both. No tail and no Sitta value is
    // past its own fences.
    EXPECT_EQ(result.err, "Attention : 1 valeur suspecte, hors des barrières de Tukey de son "
                          "espèce, très éloignée ; --report donne sa ligne.\n");
    // -q silences it; without --outliers nothing is said and the summary is the same.
    EXPECT_EQ(run(withTable({"-q", "--outliers", "-o", path("quiet.csv").string()})).err, "");
    const CliResult plain = run(withTable({"-o", path("plain.csv").string()}));
    EXPECT_EQ(plain.err, "");
    EXPECT_EQ(read(path("plain.csv")), read(path("out.csv")));
}

TEST_F(ChartOptionsTest, TheReportListsTheOutliersWithTheirLines) {
    const CliResult table =
        run(withTable({"--outliers", "--report", "-o", path("o.csv").string()}));
    EXPECT_EQ(table.status, 0);
    EXPECT_NE(table.err.find("\nValeurs suspectes : 1, dont 1 très éloignée\n"
                             "Espèce  Ligne   Colonne  Valeur  Barrière\n"
                             "Parus       6  3 = Aile     720        75  très éloignée\n"),
              std::string::npos)
        << table.err;
    // The report takes the place of the warning sentence; the two are not both written.
    EXPECT_EQ(table.err.find("Attention : 1 valeur"), std::string::npos);

    const CliResult json =
        run(withTable({"--outliers", "--report=json", "-o", path("o.csv").string()}));
    EXPECT_EQ(json.status, 0);
    const nlohmann::json report = nlohmann::json::parse(json.err);
    EXPECT_EQ(report["outliers"],
              nlohmann::json::parse(R"([{"line": 6, "column": 3, "columnName": "Aile",
                                         "species": "Parus", "value": 720, "fence": 75,
                                         "far": true}])"));
    EXPECT_EQ(report["outliersNotListed"], 0);
    EXPECT_EQ(report["farOutliers"], 1);
    // Without --outliers the report has no such field.
    const CliResult without = run(withTable({"--report=json", "-o", path("o.csv").string()}));
    EXPECT_FALSE(nlohmann::json::parse(without.err).contains("outliers"));
}

TEST_F(ChartOptionsTest, OutliersKeepTheirColumnsInAMeasureListAndHaveNoLineFromAPipe) {
    // The measures in the other order: the wing is still column 3, the second measure.
    const CliResult listed =
        run({"-s", "2", "--measures", "Queue,Aile", "--outliers", "--report=json", "-o",
             path("o.csv").string(), write("wings.csv", wings).string()});
    ASSERT_EQ(listed.status, 0) << listed.err;
    // The parsed object is a temporary that is not const, so a missing "outliers" gives null,
    // whose size is 0, and the size check below fails before an element is read.
    const nlohmann::json fromFile = nlohmann::json::parse(listed.err)["outliers"];
    ASSERT_EQ(fromFile.size(), 1U);
    EXPECT_EQ(fromFile[0]["column"], 3);
    EXPECT_EQ(fromFile[0]["columnName"], "Aile");
    EXPECT_EQ(fromFile[0]["line"], 6);

    // Standard input is read once: the value is found, its line is not.
    testing::PipeFeeder feeder(wings, false);
    // Declared after the feeder, so it is destroyed first, while the feeder still exists.
    const testing::StandardInputFrom input(feeder.readEnd());
    const CliResult piped = run(
        {"-s", "2", "-m", "3", "--outliers", "--report=json", "-o", path("p.csv").string(), "-"});
    ASSERT_EQ(piped.status, 0) << piped.err;
    const nlohmann::json fromPipe = nlohmann::json::parse(piped.err)["outliers"];
    ASSERT_EQ(fromPipe.size(), 1U);
    EXPECT_TRUE(fromPipe[0]["line"].is_null());
    EXPECT_EQ(fromPipe[0]["value"], 720);
}

// Every box's data-* attributes, by species and measure: the five numbers.
std::map<std::pair<std::string, std::string>, std::vector<std::string>>
boxesOf(const std::string& svg) {
    // The groups [^"]* can stop at the next quotation mark because the painter writes a quotation
    // mark inside a value as &quot;. The values are kept as they stand in the SVG, without undoing
    // the escapes, so a name with & or < would not equal the summary's. A second box with the same
    // species and measure would replace the first in the map.
    const std::regex box("<g data-species=\"([^\"]*)\" data-measure=\"([^\"]*)\" "
                         "data-min=\"([^\"]*)\" data-q1=\"([^\"]*)\" data-median=\"([^\"]*)\" "
                         "data-q3=\"([^\"]*)\" data-max=\"([^\"]*)\">");
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> boxes;
    for (auto match = std::sregex_iterator(svg.begin(), svg.end(), box);
         match != std::sregex_iterator(); ++match)
        boxes[{(*match)[1], (*match)[2]}] = {(*match)[3], (*match)[4], (*match)[5], (*match)[6],
                                             (*match)[7]};
    return boxes;
}

// The same numbers from a summary of the rows min, q1, median, q3 and max.
std::map<std::pair<std::string, std::string>, std::vector<std::string>>
summaryNumbers(const std::string& summary, const std::vector<std::string>& measures) {
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> numbers;
    std::istringstream lines(summary);
    std::string line;
    std::getline(lines, line); // the header
    while (std::getline(lines, line)) {
        // getline takes off the line feed only; the carriage return before it is dropped here, or
        // it would stay on the last number.
        const std::string row = line.substr(0, line.find_last_not_of('\r') + 1);
        // In "Parus (Minimum)";70,5;60 the name ends at index 6, so the species is the 5
        // characters from index 1. The numbers start after the "; that closes the label, at index
        // 18. A species that itself holds " (" would be cut short.
        const std::size_t nameEnd = row.find(" (");
        const std::string species = row.substr(1, nameEnd - 1);
        std::size_t field = row.find("\";") + 2;
        for (const std::string& measure : measures) {
            // The last field has no semicolon after it: find gives npos, and the row's size is
            // taken instead. The measures must be given in the order of the summary's columns.
            const std::size_t end = std::min(row.find(';', field), row.size());
            numbers[{species, measure}].push_back(row.substr(field, end - field));
            field = end + 1;
        }
    }
    return numbers;
}

TEST_F(ChartOptionsTest, ThePlotsNumbersAreTheSummarys) {
    const std::string plot = path("wings.svg").string();
    const std::string summary = path("summary.csv").string();
    const CliResult result =
        run(withTable({"--plot", plot, "--stats", "min,q1,median,q3,max", "-o", summary}));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const auto boxes = boxesOf(read(plot));
    EXPECT_EQ(boxes.size(), 4U);
    // Compared as text, so the chart must write its numbers as the summary does, decimal comma
    // included. The four boxes are two species by two measures; the maximum stays 720 though it is
    // an outlier.
    EXPECT_EQ(boxes, summaryNumbers(read(summary), {"Aile", "Queue"}));
    EXPECT_EQ(boxes.at({"Parus", "Aile"}),
              (std::vector<std::string>{"70,5", "71,25", "72", "72,75", "720"}));
    // The plot does not change the summary.
    EXPECT_EQ(run(withTable({"--stats", "min,q1,median,q3,max", "-o", path("alone.csv").string()}))
                  .status,
              0);
    EXPECT_EQ(read(path("alone.csv")), read(summary));
}

TEST_F(ChartOptionsTest, GroupsOfSeveralColumnsAreNamedAsTheSummaryLabelsThem) {
    const std::string plot = path("groups.svg").string();
    const CliResult result =
        run({"-s", "2,1", "-m", "3", "--plot", plot, "--outliers", "--report=json", "-o",
             path("g.csv").string(), write("wings.csv", wings).string()});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto boxes = boxesOf(read(plot));
    EXPECT_EQ(boxes.count({"Parus / a", "Aile"}), 1U);
    EXPECT_EQ(boxes.count({"Sitta / a", "Queue"}), 1U);
    // Every site is "a", so columns 2 and 1 make the same groups as the species alone; only the
    // names differ, joined in the order of -s.
    EXPECT_EQ(nlohmann::json::parse(result.err)["outliers"][0]["species"], "Parus / a");
}

TEST_F(ChartOptionsTest, APlotThatCannotBeSavedLeavesTheOldFileAndSaysWhy) {
    const std::string plot = write("old.svg", "earlier chart").string();
    // The table itself as the plot: refused, the table untouched.
    const std::string table = write("wings.csv", wings).string();
    const CliResult onInput =
        run({"-s", "2", "-m", "3", "--plot", table, "-o", path("o.csv").string(), table});
    EXPECT_EQ(onInput.status, 1);
    EXPECT_TRUE(onInput.err.starts_with("Erreur : ")) << onInput.err;
    // This has to come before the next withTable, which writes wings.csv again and would hide a
    // damaged table.
    EXPECT_EQ(read(table), wings);
    // A folder that is not there: nothing made, the old plot as it was.
    const CliResult unreachable =
        run(withTable({"--plot", path("none/p.svg").string(), "-o", path("o.csv").string()}));
    EXPECT_EQ(unreachable.status, 1);
    EXPECT_TRUE(unreachable.err.starts_with("Erreur : Impossible de créer le fichier"))
        << unreachable.err;
    EXPECT_FALSE(std::filesystem::exists(path("none")));
    EXPECT_EQ(read(plot), "earlier chart");
    // A failed run writes no plot.
    const CliResult failed = run({"-s", "9", "--plot", plot, "-o", path("o2.csv").string(), table});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(read(plot), "earlier chart");
}

// « --plot - » writes the chart on standard output, the bytes a file would hold, and no file
// named "-"; the summary then needs a file of its own.
TEST_F(ChartOptionsTest, ADashPlotGoesToStandardOutput) {
    const CliResult toFile =
        run(withTable({"--plot", path("p.svg").string(), "-o", path("a.csv").string()}));
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    const CliResult toOut = run(withTable({"--plot", "-", "-o", path("b.csv").string()}));
    ASSERT_EQ(toOut.status, 0) << toOut.err;
    EXPECT_EQ(toOut.out, read(path("p.svg")));
    EXPECT_EQ(read(path("b.csv")), read(path("a.csv")));
    EXPECT_FALSE(std::filesystem::exists("-"));

    // Without -o the summary would go to standard output too, and "-o -" asks for that outright;
    // both are refused before anything is written.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--plot", "-"},
          std::vector<std::string>{"--plot", "-", "-o", "-"}}) {
        const CliResult refused = run(withTable(args));
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.out, "");
        EXPECT_TRUE(refused.err.starts_with(
            "calvane-cli : --plot - écrit les boîtes à moustaches sur la sortie standard : "
            "donnez au résumé un fichier avec -o\n"))
            << refused.err;
    }
}

TEST_F(ChartOptionsTest, AnEmptyPlotNameIsAUsageError) {
    // withTable adds the table after the empty string, so the empty string is the value of --plot
    // and the input is still given.
    const CliResult result = run(withTable({"--plot", ""}));
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(result.err.starts_with(
        "calvane-cli : valeur incorrecte pour --plot : « » (un nom de fichier est attendu)\n"))
        << result.err;
}

} // namespace
} // namespace calvane
