// What calvane-cli tells after a successful run: the warnings, and the audit asked for with
// --report, on standard error; standard output and the exit status stay those of the run.
#include "cli/run_cli.h"

#include "table/parse/column_names.h"
#include "table/table_options.h"

#include "support/case_name.h"
#include "support/table_fixture.h"
#include "support/trap_tables.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <nlohmann/detail/iterators/iter_impl.hpp>
#include <nlohmann/detail/json_pointer.hpp>
#include <nlohmann/json_fwd.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace calvane {
namespace {

// A French table: decimal commas, Windows-1252, CR LF. Species in column 2, measures from 3.
const std::string frenchTable = "N;Esp\xE8"
                                "ce;Masse (g);Aile\r\n"
                                "1;Merle;12,5;NA\r\n"
                                "2;Merle;20;?\r\n"
                                "3;Grive;30,7;61\r\n";

const std::string decimalWarning =
    "Attention : la colonne « Masse (g) » a 2 cellules ignorées qui seraient des nombres avec le "
    "séparateur décimal « , » (la première à la ligne 2) ; essayez -d , ou changez le séparateur "
    "décimal de vos réglages régionaux.\n";

// What one call of runCli leaves behind. The two streams are kept apart so that a test can check
// that warnings and reports stay out of the summary.
struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// A user's locale whose separator, U+066B, Windows-1252 lacks: the full stop is used instead.
const std::string localeFallback = "Attention : le séparateur décimal de la langue « ٫ » n'existe "
                                   "pas dans la page de code 1252 ; le point est utilisé.\n";

// Adds to the fixture's file helpers a call of runCli within the test process, with the species
// and measure columns already set for frenchTable.
class ReportTest : public testing::TableFixture {
  protected:
    // The user's locale in these runs reads a decimal full stop, as an English one does, unless
    // another separator is given.
    CliRun run(std::vector<std::string> args, char32_t localeSeparator = U'.') const {
        // Fresh options for each call, so no test inherits another's. The locale's separator
        // enters here and not as -d, which leaves a test free to pass -d and override it.
        TableOptions defaults;
        defaults.decimalSeparator = localeSeparator;
        // Put in front, so that a test's own -s or -m comes later and takes the place of these:
        // CountsGroupsOfSeveralColumns passes -s e,s and gets groups by both columns.
        args.insert(args.begin(), {"-s", "2", "-m", "3"});
        std::ostringstream out, err;
        const int status = runCli(args, defaults, out, err);
        return {status, out.str(), err.str()};
    }
};

// The summary of frenchTable read with a decimal full stop: only the integer counts.
const std::string pointSummary = "Espece;\"Masse (g)\";Aile\r\n"
                                 "\"Merle (Minimum)\";20;\r\n\"Merle (Maximum)\";20;\r\n"
                                 "\"Merle (Moyenne)\";20;\r\n"
                                 "\"Grive (Minimum)\";;61\r\n\"Grive (Maximum)\";;61\r\n"
                                 "\"Grive (Moyenne)\";;61\r\n";

// One command line and what it should write. The cases are filled by position, so the order of the
// fields matters; the two with default values stand last so that a case can leave them out.
struct ReportCase {
    std::string name;
    std::vector<std::string> args; // before the input path
    // The whole of standard error; empty means that nothing may be written there.
    std::string err;
    std::string out = pointSummary; // the same whatever is told
    char32_t localeSeparator = U'.';
};

// Joins the run helper of ReportTest to googletest's GetParam, so that each ReportCase is a test
// of its own with its own fixture object.
class StandardErrorTest : public ReportTest, public ::testing::WithParamInterface<ReportCase> {};

// Compares both streams whole, so a stray extra line fails a case as surely as a missing one.
TEST_P(StandardErrorTest, TellsWhatWasSkippedAndStillSucceeds) {
    const std::string input = write("in.csv", frenchTable).string();
    std::vector<std::string> args = GetParam().args;
    // The path is known only once the fixture has written the file, so it can't be part of the
    // case and is appended after its options.
    args.push_back(input);
    const CliRun result = run(args, GetParam().localeSeparator);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, GetParam().err);
    EXPECT_EQ(result.out, GetParam().out);
}

const std::string reportCounts = "Lignes de données : 3\n"
                                 "Espèces : 2\n"
                                 "Codage : Windows-1252 (page de code 1252, sans marque d'ordre "
                                 "des octets)\n"
                                 "Séparateur décimal : « . »\n"
                                 "\n"
                                 "Colonne    Nombres  Vides  Autres  Exemples\n"
                                 "Masse (g)        1      0       2  ligne 2 : « 12,5 », « 30,7 »\n"
                                 "Aile             1      0       2  ligne 2 : « NA », « ? »\n";
// A blank line parts the warnings from the table. Constants of one file are initialised from top
// to bottom, so reportCounts and decimalWarning must stay above this one.
const std::string reportTable = reportCounts + "\n" + decimalWarning;

// -q drops the warnings told on their own but not those inside a report, so the quiet report
// equals the plain one. With -d , both 12,5 and 20 count for Merle, whose mean is (12,5 + 20) / 2
// = 16,25, and the summary is written with commas too. NA and ? are still skipped there, but they
// look like no number and bring no warning.
INSTANTIATE_TEST_SUITE_P(
    Runs, StandardErrorTest,
    ::testing::Values(
        ReportCase{"warning", {}, decimalWarning}, ReportCase{"quiet", {"-q"}, ""},
        ReportCase{"report", {"--report"}, reportTable},
        ReportCase{"quiet report", {"-q", "--report"}, reportTable},
        // The locale's separator, replaced by the full stop, is one more warning.
        ReportCase{"locale fallback", {}, localeFallback + decimalWarning, pointSummary, U'\u066B'},
        ReportCase{"quiet locale fallback", {"-q"}, "", pointSummary, U'\u066B'},
        ReportCase{"report with the locale fallback",
                   {"--report"},
                   reportCounts + "\n" + localeFallback + decimalWarning,
                   pointSummary,
                   U'\u066B'},
        ReportCase{"no trap with the right separator",
                   {"-d", ","},
                   "",
                   "Espece;\"Masse (g)\";Aile\r\n"
                   "\"Merle (Minimum)\";12,5;\r\n\"Merle (Maximum)\";20;\r\n"
                   "\"Merle (Moyenne)\";16,25;\r\n"
                   "\"Grive (Minimum)\";30,7;61\r\n\"Grive (Maximum)\";30,7;61\r\n"
                   "\"Grive (Moyenne)\";30,7;61\r\n"}),
    testing::caseName<ReportCase>);

// Checks the JSON form with -q given, which must not empty the list of warnings inside the object.
TEST_F(ReportTest, WritesTheReportAsOneJsonObject) {
    const std::string input = write("in.csv", frenchTable).string();
    // -o takes the summary to a file, which is why standard output is expected to be empty below.
    const CliRun result = run({"-q", "--report=json", "-o", path("out.csv").string(), input});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    // Fatal, because parse throws on text that isn't JSON; stopping here shows the text received
    // instead.
    ASSERT_TRUE(result.err.ends_with("}\n")) << result.err;
    // parse takes the whole string and throws if anything stands around the object, so this also
    // proves that no warning was written beside it.
    const nlohmann::json report = nlohmann::json::parse(result.err);
    EXPECT_EQ(report["lines"], 3);
    EXPECT_EQ(report["species"], 2);
    // Compared as one value: a key added or dropped fails the test, while the order of the keys
    // and the spacing don't matter.
    EXPECT_EQ(report["encoding"], nlohmann::json::parse(R"({
        "byteOrderMark": "none", "codePage": 1252, "utf8InCodePage": false,
        "malformedUtf8": 0, "firstMalformedUtf8Line": null, "mergedSpecies": [],
        "mergedSpeciesCount": 0})"));
    EXPECT_EQ(report["decimalSeparator"], ".");
    // The separator that the skipped cells are tried with: 12,5 and 30,7 are numbers with it,
    // which gives the decimalLike of 2 below, whereas NA and ? give 0.
    EXPECT_EQ(report["otherDecimalSeparator"], ",");
    // The raw string needs its delimiter json, because the closing bracket of « Masse (g) »
    // followed by a quotation mark would end a plain one.
    EXPECT_EQ(report["columns"], nlohmann::json::parse(R"json([
        {"name": "Masse (g)", "numbers": 1, "empty": 0, "other": 2,
         "otherExamples": ["12,5", "30,7"], "firstOtherLine": 2,
         "decimalLike": 2, "firstDecimalLikeLine": 2,
         "grouped": 0, "firstGroupedLine": null, "groupedExamples": []},
        {"name": "Aile", "numbers": 1, "empty": 0, "other": 2, "otherExamples": ["NA", "?"],
         "firstOtherLine": 2, "decimalLike": 0, "firstDecimalLikeLine": null,
         "grouped": 0, "firstGroupedLine": null, "groupedExamples": []}])json"));
    // Fatal, because nlohmann::json leaves indexing a constant array past its end undefined; the
    // size has to be settled before element 0 is read.
    ASSERT_EQ(report["warnings"].size(), 1u);
    EXPECT_EQ(report["warnings"][0]["kind"], "decimal-separator");
    // An index into the report's columns, counted from 0, and not the column's number in the file,
    // which is 3 here.
    EXPECT_EQ(report["warnings"][0]["column"], 0);
    EXPECT_EQ(report["warnings"][0]["message"].get<std::string>() + "\n", decimalWarning);
}

// The report's columns, and the warnings' column numbers, are the measures as listed.
TEST_F(ReportTest, ReportsTheListedMeasuresInTheirOrder) {
    const std::string input = write("in.csv", frenchTable).string();
    // Goes to runCli directly, without the -m 3 that run puts in front. The list mixes a name,
    // found although its case differs from « Aile », with a column number, 3 for « Masse (g) ». -d
    // fixes the separator, so the outcome doesn't hang on the one TableOptions holds by default.
    const std::vector<std::string> args{
        "-s", "2", "--measures",    "aile,3", "-q",
        "-d", ".", "--report=json", "-o",     path("out.csv").string(),
        input};
    std::ostringstream out, err;
    EXPECT_EQ(runCli(args, TableOptions{}, out, err), 0);
    const nlohmann::json report = nlohmann::json::parse(err.str());
    ASSERT_EQ(report["columns"].size(), 2u);
    EXPECT_EQ(report["columns"][0]["name"], "Aile");
    EXPECT_EQ(report["columns"][0]["otherExamples"], nlohmann::json::parse(R"(["NA", "?"])"));
    EXPECT_EQ(report["columns"][1]["name"], "Masse (g)");
    EXPECT_EQ(report["columns"][1]["decimalLike"], 2);
    ASSERT_EQ(report["warnings"].size(), 1u);
    // « Masse (g) » comes first in the file but second in the list, so its warning carries 1, the
    // index at which columns holds it.
    EXPECT_EQ(report["warnings"][0]["column"], 1);
    // The summary's columns follow the list as well, so the same order holds in the file written
    // and in the report.
    EXPECT_EQ(read(path("out.csv").string()),
              "Espece;Aile;\"Masse (g)\"\r\n"
              "\"Merle (Minimum)\";;20\r\n\"Merle (Maximum)\";;20\r\n\"Merle (Moyenne)\";;20\r\n"
              "\"Grive (Minimum)\";61;\r\n\"Grive (Maximum)\";61;\r\n\"Grive (Moyenne)\";61;\r\n");
}

// The fallback concerns the settings and no cell, yet it must travel inside the object: a line of
// text in front would make standard error unparsable.
TEST_F(ReportTest, PutsTheLocaleFallbackIntoTheJsonWarnings) {
    const std::string input = write("in.csv", frenchTable).string();
    const CliRun result = run({"--report=json", input}, U'\u066B');
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, pointSummary);
    // Standard error is the object alone.
    const nlohmann::json report = nlohmann::json::parse(result.err);
    // The separator really used for reading, not the U+066B that the locale asked for.
    EXPECT_EQ(report["decimalSeparator"], ".");
    // The fallback comes first and the column's warning second, the same order as in the plain
    // text.
    ASSERT_EQ(report["warnings"].size(), 2u);
    EXPECT_EQ(report["warnings"][0]["kind"], "locale-decimal-separator");
    // null marks a warning tied to no measure; 0 would point at the first one.
    EXPECT_EQ(report["warnings"][0]["column"], nullptr);
    EXPECT_EQ(report["warnings"][0]["message"].get<std::string>() + "\n", localeFallback);
    EXPECT_EQ(report["warnings"][1]["kind"], "decimal-separator");
}

// Each table's trap is told once, in its own words, and silenced by -q; the summary stays the
// one the run computed.
class TrapTableTest : public ReportTest,
                      public ::testing::WithParamInterface<testing::TrapTable> {};

// Runs each table twice, the second time with -q, and holds the two summaries against each other,
// so no expected summary has to be kept for the tables.
TEST_P(TrapTableTest, TellsTheTrapOnlyWhereThereIsOne) {
    const testing::TrapTable& table = GetParam();
    const std::string input = write("in.csv", table.bytes).string();
    // -m 4 takes the place of run's own -m 3. The cast turns the code page into the plain number
    // that -c takes.
    const std::vector<std::string> args = {
        "-m", "4", "-d", ",", "-c", std::to_string(static_cast<int>(table.codePage)), input};
    const CliRun warned = run(args);
    EXPECT_EQ(warned.status, 0);
    // An empty commandLine stands for a table without a trap, and then nothing at all may be
    // written. Other texts are kept without their newline, which is added here.
    EXPECT_EQ(warned.err, table.commandLine.empty() ? "" : table.commandLine + "\n");
    std::vector<std::string> quietArgs = args;
    quietArgs.insert(quietArgs.begin(), "-q");
    const CliRun quiet = run(quietArgs);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    // -q may change only what is told; the summary has to stay the same to the byte.
    EXPECT_EQ(quiet.out, warned.out);
}

// ValuesIn makes a test of each element, so a table added to trapTables is covered with no change
// here.
INSTANTIATE_TEST_SUITE_P(Tables, TrapTableTest, ::testing::ValuesIn(testing::trapTables()),
                         testing::caseName<testing::TrapTable>);

// The first run meets malformed bytes, an open quotation mark and a grouped number, the second
// lost characters. Each also shows how findings look where there are none: the keys stay, with 0,
// null, false or an empty array.
TEST_F(ReportTest, WritesEveryTrapIntoJson) {
    // Under code page 65001: "é" and "è" of Windows-1252 on lines 2 and 3, an open quotation
    // mark on line 4, and grouped numbers in the first measure.
    const std::string utf8Input = write("utf8.csv", "h;Taxon;Masse;Aile\r\n"
                                                    "1;Pic \xE9peiche;1 234,5;1\r\n"
                                                    "2;Pic \xE8peiche;2;2\r\n"
                                                    "3;Pic \"noir;3;3\r\n"
                                                    "4;Pic noir;4;4\r\n")
                                      .string();
    // -c 65001 has the lone bytes E9 and E8 read as UTF-8, where they are malformed, and -d ,
    // makes 1 234,5 a decimal number with a grouping space.
    const CliRun utf8 = run({"--report=json", "-d", ",", "-c", "65001", utf8Input});
    EXPECT_EQ(utf8.status, 0);
    const nlohmann::json report = nlohmann::json::parse(utf8.err);
    // Each bad byte becomes U+FFFD, so two species that differ in the file end up under one name.
    // That name is listed once, and the count of 1 is of such names, not of the species behind
    // them.
    EXPECT_EQ(report["encoding"], nlohmann::json::parse(R"({
        "byteOrderMark": "none", "codePage": 65001, "utf8InCodePage": false,
        "malformedUtf8": 2, "firstMalformedUtf8Line": 2,
        "mergedSpecies": ["Pic \uFFFDpeiche"], "mergedSpeciesCount": 1})"));
    // The column here is the file's, counted from 1: 2 is the field after the first semicolon. The
    // warnings' column, by contrast, is an index into the measures.
    EXPECT_EQ(report["openQuotes"], nlohmann::json::parse(R"({
        "lines": 1, "firstLine": 4, "column": 2, "cell": "Pic \"noir"})"));
    EXPECT_EQ(report["columns"][0]["grouped"], 1);
    EXPECT_EQ(report["columns"][0]["firstGroupedLine"], 2);
    EXPECT_EQ(report["columns"][0]["groupedExamples"], nlohmann::json::parse(R"(["1 234,5"])"));
    EXPECT_EQ(report["columns"][1]["grouped"], 0);
    EXPECT_EQ(report["columns"][1]["firstGroupedLine"], nullptr);
    EXPECT_EQ(report["lostCharacters"], nlohmann::json::parse(R"({
        "names": 0, "examples": [], "sharedSpeciesName": false, "sharedColumnName": false})"));
    // Kind and column are gathered in pairs, so that one comparison checks the number of warnings,
    // their order and the column of each.
    std::vector<std::pair<std::string, nlohmann::json>> kinds;
    for (const nlohmann::json& warning : report["warnings"])
        kinds.emplace_back(warning["kind"], warning["column"]);
    // The first two traps lie in the species column, which is no measure, hence null; the grouped
    // number lies in « Masse », measure 0.
    EXPECT_EQ(kinds,
              (std::vector<std::pair<std::string, nlohmann::json>>{{"malformed-utf8", nullptr},
                                                                   {"open-quote", nullptr},
                                                                   {"thousands-separator", 0}}));

    // A Windows-1252 summary of names that it lacks, in a species and in a column.
    const std::string lostInput =
        write("lost.csv", "\xEF\xBB\xBFh;e;Masse \u9DB4\n1;\u9DB4;1\n").string();
    // The byte order mark has the input read as UTF-8 in spite of -c 1252, which still rules how
    // the summary is written. The names are thus read whole and lose their character only on
    // writing.
    const CliRun lost = run({"--report=json", "-c", "1252", lostInput});
    EXPECT_EQ(lost.status, 0);
    const nlohmann::json lostReport = nlohmann::json::parse(lost.err);
    EXPECT_EQ(lostReport["lostCharacters"], nlohmann::json::parse(R"({
        "names": 2, "examples": [{"name": "\u9DB4", "written": "?"},
                                 {"name": "Masse \u9DB4", "written": "Masse ?"}],
        "sharedSpeciesName": false, "sharedColumnName": false})"));
    EXPECT_EQ(lostReport["openQuotes"], nlohmann::json::parse(R"({
        "lines": 0, "firstLine": null, "column": null, "cell": null})"));
    EXPECT_EQ(lostReport["encoding"]["malformedUtf8"], 0);
    EXPECT_EQ(lostReport["encoding"]["firstMalformedUtf8Line"], nullptr);
    EXPECT_EQ(lostReport["encoding"]["mergedSpecies"], nlohmann::json::array());
    // One warning covers both names, not one for each.
    ASSERT_EQ(lostReport["warnings"].size(), 1u);
    EXPECT_EQ(lostReport["warnings"][0]["kind"], "lost-characters");
    EXPECT_EQ(lostReport["warnings"][0]["column"], nullptr);
}

// A standard deviation past the double range is written INF, and said so on standard error, in
// the report's table and in its JSON.
TEST_F(ReportTest, TellsTheStandardDeviationsWrittenInf) {
    // Merle's mean is 0 and its deviation the largest double times the square root of 2, about
    // 2.54E308, past the limit of about 1.80E308. Grive is the ordinary case beside it: 1 and 3
    // have a mean of 2 and squared differences adding up to 2, divided by n - 1 = 1, so the root
    // is 1.4142135623731.
    const std::string input = write("in.csv", "N;Taxon;Masse\r\n"
                                              "1;Merle;-1.7976931348623157E308\r\n"
                                              "2;Merle;1.7976931348623157E308\r\n"
                                              "3;Grive;1\r\n"
                                              "4;Grive;3\r\n")
                                  .string();
    const std::string warning =
        "Attention : dans la colonne « Masse », l'écart-type de l'espèce « Merle » dépasse le "
        "plus grand nombre qu'un résumé peut écrire : il y est écrit INF ; exprimez les nombres "
        "de la colonne dans une plus grande unité.\n";
    // The literal is cut after \xC9 because a hexadecimal escape takes in every hexadecimal digit
    // that follows, and the c and a of « cart » are such digits.
    const std::string summary = "Espece;Masse\r\n\"Merle (\xC9"
                                "cart-type)\";INF\r\n\"Grive (\xC9"
                                "cart-type)\";1.4142135623731\r\n";
    // The overflow is told but is no error: the status stays 0 and Grive still gets its value.
    const CliRun told = run({"--stats", "sd", input});
    EXPECT_EQ(told.status, 0);
    EXPECT_EQ(told.out, summary);
    EXPECT_EQ(told.err, warning);

    const CliRun table = run({"--stats", "sd", "--report", input});
    EXPECT_EQ(table.status, 0);
    EXPECT_EQ(table.out, summary);
    // All four cells count as numbers, since the extremes fit in a double and only the deviation
    // drawn from them doesn't. With no example to show, the row stops after its last 0, without
    // trailing spaces.
    EXPECT_EQ(table.err, "Lignes de données : 4\n"
                         "Espèces : 2\n"
                         "Codage : Windows-1252 (page de code 1252, sans marque d'ordre des "
                         "octets)\n"
                         "Séparateur décimal : « . »\n"
                         "\n"
                         "Colonne  Nombres  Vides  Autres  Exemples\n"
                         "Masse          4      0       0\n"
                         "\n" +
                             warning);

    const CliRun json = run({"--stats", "sd", "--report=json", input});
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.out, summary);
    const nlohmann::json report = nlohmann::json::parse(json.err);
    ASSERT_EQ(report["warnings"].size(), 1u);
    EXPECT_EQ(report["warnings"][0]["kind"], "infinite-standard-deviation");
    EXPECT_EQ(report["warnings"][0]["column"], 0);
    EXPECT_EQ(report["warnings"][0]["message"].get<std::string>() + "\n", warning);
}

// A name has to survive two notations: that of CSV, where a doubled quotation mark inside a quoted
// field stands for one, and then the escapes of JSON.
TEST_F(ReportTest, EscapesNamesInJson) {
    // A quotation mark, a backslash, a tab and a mark of UTF-8 text read in Windows-1252.
    const std::string input = write("in.csv", "h;e;\"a\"\"b\\\tc\";\xC3\xA9\nB;C;1;1\n").string();
    const CliRun result = run({"--report=json", input});
    EXPECT_EQ(result.status, 0);
    // Every control character as \u00XX, the tab included, as the report always wrote them.
    EXPECT_NE(result.err.find(R"("name":"a\"b\\\u0009c")"), std::string::npos) << result.err;
    // Parsing accepts any valid spelling of an escape and undoes it, so the spelling is checked on
    // the raw text above and the names themselves here.
    const nlohmann::json report = nlohmann::json::parse(result.err);
    EXPECT_EQ(report["columns"][0]["name"], "a\"b\\\tc");
    // The bytes C3 A9 are é in UTF-8 but two characters in Windows-1252; such a pair is what sets
    // utf8InCodePage below.
    EXPECT_EQ(report["columns"][1]["name"], "Ã©");
    EXPECT_EQ(report["encoding"]["utf8InCodePage"], true);
    EXPECT_EQ(report["warnings"][0]["kind"], "encoding");
    EXPECT_EQ(report["warnings"][0]["column"], nullptr);
}

// Names and cells show in the table as every message shows a text from outside (shownText): a
// control character as \t or \xHH, so that nothing moves the terminal's cursor.
TEST_F(ReportTest, ShowsControlCharactersInTheTableAsMessagesDo) {
    // Control characters in both kinds of text that the table shows: column names, and a cell that
    // is no number and so becomes an example.
    const std::string input =
        write("in.csv", "h;e;\"a\tb\";x\x01y\x7F\nB;C;1;n\x01m\nB;C;2;3\n").string();
    const CliRun result = run({"--report", input});
    EXPECT_EQ(result.status, 0);
    // Widths are counted on the shown text: x\x01y\x7F takes 10 characters once escaped, so the
    // first column is 12 wide with its two spaces. The skipped cell resembles no number, so
    // neither a blank line nor a warning follows the table.
    EXPECT_EQ(result.err, "Lignes de données : 2\n"
                          "Espèces : 1\n"
                          "Codage : Windows-1252 (page de code 1252, sans marque d'ordre des "
                          "octets)\n"
                          "Séparateur décimal : « . »\n"
                          "\n"
                          "Colonne     Nombres  Vides  Autres  Exemples\n"
                          "a\\tb              2      0       0\n"
                          "x\\x01y\\x7F        1      0       1  ligne 2 : « n\\x01m »\n");
}

// Lines grouped by several columns are counted as groups, and an empty value is told of with
// its column.
TEST_F(ReportTest, CountsGroupsOfSeveralColumns) {
    // The groups are B with 1, b with 2 and B with an empty value: a line that lacks a part still
    // counts and forms a group of its own.
    const std::string input = write("in.csv", "e;s;m\nB;1;1\nb;2;2\nB;;3\n").string();
    const CliRun result = run({"--report", "-s", "e,s", "-m", "3", input});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err,
              "Lignes de données : 3\n"
              "Groupes : 3\n"
              "Codage : Windows-1252 (page de code 1252, sans marque d'ordre des "
              "octets)\n"
              "Séparateur décimal : « . »\n"
              "\n"
              "Colonne  Nombres  Vides  Autres  Exemples\n"
              "m              3      0       0\n"
              "\n"
              "Attention : 1 ligne n'a pas de valeur dans la colonne 2 « s » (ligne 4).\n");
}

TEST_F(ReportTest, FailedRunsTellOnlyTheError) {
    const std::string input = write("in.csv", frenchTable + "4\r\n").string();
    // The JSON form fails in plain text as well, so a program that reads the report has to look at
    // the exit status before parsing.
    for (const char* report : {"--report", "--report=json"}) {
        const CliRun result = run({report, input});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        // The number in brackets is the column as an index from 0, so column 2 shows as 1.
        EXPECT_EQ(result.err, "Erreur : Index de liste hors limites (1)\n"
                              "ligne 5 : la colonne 2 de l'espèce est demandée, la ligne a 1 "
                              "colonne\n");
    }
}

TEST_F(ReportTest, RefusesAnUnknownReportForm) {
    // This test writes no in.csv, and the message is about the option: a wrong form is refused
    // before a missing file could be reported.
    const CliRun result = run({"--report=xml", "in.csv"});
    // 2 tells a wrong command line from a run that failed on its data, which gives 1.
    EXPECT_EQ(result.status, 2);
    // Only the beginning is compared, so what may follow it on standard error is left open.
    EXPECT_TRUE(result.err.starts_with(
        "calvane-cli : valeur incorrecte pour --report : « xml » (json est attendu)\n"))
        << result.err;
}

} // namespace
} // namespace calvane
