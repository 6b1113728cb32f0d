/*
 * Runs the command line in-process through runCli and checks its exit status and the exact bytes
 * of its two outputs. CliTest holds the helpers that each test goes through: they fill the
 * TableOptions that stand for the user's settings, pass string streams and return what was
 * written. The parameterised suites derive from it and add a table of cases, each a set of options
 * with the text expected. Tests that need a real standard input or output use pipes and
 * descriptors, with DescriptorOutput as the stream over one. Status 0 is a run that succeeded,
 * warnings included, 1 a run that failed and 2 a usage error.
 */
#include "cli/run_cli.h"

#include "support/case_name.h"
#include "support/pipe_feeder.h"
#include "support/table_fixture.h"
#include "table/core/table_error.h"
#include "table/parse/column_names.h"
#include "table/table_options.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#ifdef _WIN32
#include "cli/windows/standard_output_buffer.h"

#include <io.h>
#else
#include <ext/stdio_filebuf.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace calvane {
namespace {

using testing::exampleSummary;
using testing::exampleTable;

struct CliResult {
    int status;
    std::string out;
    std::string err;
};

class CliTest : public testing::TableFixture {
  protected:
    // The user's locale in these runs writes a decimal full stop.
    CliResult run(std::vector<std::string> args, bool errIsTerminal = false) const {
        // The locale is fixed here so that the results do not depend on the machine that runs the
        // tests.
        return runWithLocaleSeparator(U'.', std::move(args), errIsTerminal);
    }

    // A run on that many threads, the table read in pieces of a line or two so that the
    // threads share it.
    CliResult runOnThreads(unsigned threads, std::vector<std::string> args) const {
        TableOptions defaults;
        defaults.decimalSeparator = U'.';
        defaults.threads = threads;
        // With pieces of 16 bytes even the short example tables are cut into several, so groups
        // whose lines fall in different pieces have to be put together again. With a large piece
        // size one thread could read such a table alone, and the loops over 1 to 4 threads would
        // prove little.
        defaults.chunkBytes = 16;
        std::ostringstream out, err;
        const int status = runCli(args, defaults, out, err, false);
        return {status, out.str(), err.str()};
    }

    CliResult runWithLocaleSeparator(char32_t localeSeparator, std::vector<std::string> args,
                                     bool errIsTerminal = false) const {
        // The separator is a default, as the program would take it from the locale: a -d among the
        // arguments replaces it, and only a separator that comes from here can lead to the
        // fallback warning.
        TableOptions defaults;
        defaults.decimalSeparator = localeSeparator;
        std::ostringstream out, err;
        const int status = runCli(args, defaults, out, err, errIsTerminal);
        return {status, out.str(), err.str()};
    }
};

TEST_F(CliTest, WritesTheSummaryFile) {
    const std::string input = write("in.csv", exampleTable).string();
    const std::string output = path("out.csv").string();
    const CliResult result = run({"-s", "2", "-m", "4", "-d", ",", "-o", output, input});
    EXPECT_EQ(result.status, 0);
    // With -o nothing goes to standard output: the summary is in the file and a run without
    // warnings is silent.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(read(output), exampleSummary);
}

TEST_F(CliTest, ShortRunsShowNoProgressOnATerminal) {
    const std::string input = write("in.csv", exampleTable).string();
    for (const auto& quiet : {std::vector<std::string>{}, std::vector<std::string>{"-q"}}) {
        std::vector<std::string> args = quiet;
        args.insert(args.end(), {"-s", "2", "-m", "4", "-d", ",", input});
        // true says that standard error is a terminal, the case where progress could be shown.
        // Both runs must leave it empty, the one with -q and the one without.
        const CliResult result = run(args, true);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, exampleSummary);
        EXPECT_EQ(result.err, "");
    }
}

TEST_F(CliTest, WritesToStandardOutputWithLongOptions) {
    const std::string input = write("in.csv", exampleTable).string();
    const CliResult result = run({"--species-column=2", "--first-measure-column", "4",
                                  "--decimal-separator=,", "--code-page", "65001", input});
    EXPECT_EQ(result.status, 0);
    // The UTF-8 summary starts with a byte order mark, which the summary in code page 1252 does
    // not have. The rest is the same bytes in both, as the comparison with exampleSummary here and
    // in the tests above shows.
    EXPECT_EQ(result.out, "\xEF\xBB\xBF" + exampleSummary);
    EXPECT_EQ(result.err, "");
}

// The statistics asked by their names, ci95 giving two rows, by R's default definition of
// quantiles and by SPSS's (--quantiles 6), the numbers at 1 and 3 of 3 for the quartiles.
TEST_F(CliTest, WritesTheOtherStatisticsByNameAndQuantileType) {
    const std::string input =
        write("in.csv", "x;Espece;a\n1;Abies;1\n2;Abies;2\n3;Abies;4\n").string();
    // The values 1, 2 and 4 have the mean 7/3 and the standard deviation 1.5275. The standard
    // error is 1.5275 / √3 = 0.8819, and the interval is the mean ± 4.3027 times it, Student's t
    // for 2 degrees of freedom. The population's deviation divides the squares by 3 instead of 2.
    // The 90th percentile is at position 1 + 2 * 0.9 = 2.8, so 2 + 0.8 * 2 = 3.6, and the
    // coefficient of variation is 100 * 1.5275 / 2.3333 = 65.47.
    EXPECT_EQ(
        run({"-s", "2", "-m", "3", "-d", ",", "--stats", "se,psd,sum,range,iqr,p90,cv,ci95", input})
            .out,
        "Espece;a\r\n"
        "\"Abies (Erreur type)\";0,881917103688197\r\n"
        "\"Abies (\xC9"
        "cart-type de la population)\";1,24721912892465\r\n"
        "\"Abies (Somme)\";7\r\n"
        "\"Abies (\xC9tendue)\";3\r\n"
        "\"Abies (\xC9"
        "cart interquartile)\";1,5\r\n"
        "\"Abies (Centile 90)\";3,6\r\n"
        "\"Abies (Coefficient de variation)\";65,4653670707977\r\n"
        "\"Abies (IC 95 % bas)\";-1,46124970026343\r\n"
        "\"Abies (IC 95 % haut)\";6,12791636693009\r\n");
    // Type 6 takes the position (n + 1) * p. For n = 3 the quartiles are at 1 and 3, the values 1
    // and 4, so their distance is 3 where the default type gave 1.5. The 90th percentile would be
    // at 3.6, past the last value, and is held at 4; percentile 0 is held at the first value, 1.
    EXPECT_EQ(run({"-s", "2", "-m", "3", "-d", ",", "--quantiles", "6", "--stats",
                   "iqr,p90,median,p0", input})
                  .out,
              "Espece;a\r\n"
              "\"Abies (\xC9"
              "cart interquartile)\";3\r\n"
              "\"Abies (Centile 90)\";4\r\n"
              "\"Abies (M\xE9"
              "diane)\";2\r\n"
              "\"Abies (Centile 0)\";1\r\n");
}

TEST_F(CliTest, WritesTheStatisticsAskedInTheOrderAsked) {
    const std::string input =
        write("in.csv", "x;Espece;a\n1;Abies;1\n2;Abies;2\n3;Abies;4\n").string();
    // The rows follow the list, not a fixed order. The literals are cut after \xC9 and \xE9
    // because a hexadecimal escape takes every hexadecimal digit that follows it: the c and a of
    // "cart", or the d of "diane", would otherwise become part of the number. "\xC9tendue" needs
    // no cut, since t is not such a digit.
    EXPECT_EQ(run({"-s", "2", "-m", "3", "-d", ",", "--stats", "sd,n,q3", input}).out,
              "Espece;a\r\n"
              "\"Abies (\xC9"
              "cart-type)\";1,52752523165195\r\n"
              "\"Abies (Effectif)\";3\r\n"
              "\"Abies (3e quartile)\";3\r\n");
    // The eight rows of "all", in their order: the default three first.
    EXPECT_EQ(run({"-s", "2", "-m", "3", "-d", ",", "--stats=all", input}).out,
              "Espece;a\r\n"
              "\"Abies (Minimum)\";1\r\n"
              "\"Abies (Maximum)\";4\r\n"
              "\"Abies (Moyenne)\";2,33333333333333\r\n"
              "\"Abies (Effectif)\";3\r\n"
              "\"Abies (\xC9"
              "cart-type)\";1,52752523165195\r\n"
              "\"Abies (M\xE9"
              "diane)\";2\r\n"
              "\"Abies (1er quartile)\";1,5\r\n"
              "\"Abies (3e quartile)\";3\r\n");
}

// -s and -m by the header's names, matched as species are, give what their numbers give.
struct NamedColumnsCase {
    std::string name;
    // The options that choose the columns, as typed; the test adds the separator and the input
    // after them.
    std::vector<std::string> columns;
};

class NamedColumnsTest : public CliTest, public ::testing::WithParamInterface<NamedColumnsCase> {};

TEST_P(NamedColumnsTest, SummariseAsTheColumnsNumbers) {
    const std::string input = write("in.csv", exampleTable).string();
    std::vector<std::string> args = GetParam().columns;
    args.insert(args.end(), {"-d", ",", input});
    const CliResult result = run(args);
    EXPECT_EQ(result.status, 0);
    // exampleSummary is also what -s 2 -m 4 gives, so a name that led to another column would show
    // in the bytes. The first column is headed "Espece" in both, whatever the header calls it.
    EXPECT_EQ(result.out, exampleSummary);
    EXPECT_EQ(result.err, "");
}

// The last two cases give -s twice: the later one counts, whether it is a name or a number, and
// the earlier one must leave no trace. In "Trimmed" the spaces and the tab around a name are not
// part of it. In "Attached" the name follows -s directly, and the measures are still given by
// their number.
INSTANTIATE_TEST_SUITE_P(
    Names, NamedColumnsTest,
    ::testing::Values(NamedColumnsCase{"Both", {"-s", "Taxon", "-m", "Longueur"}},
                      NamedColumnsCase{"LetterCase", {"-s", "TAXON", "-m", "longueur"}},
                      NamedColumnsCase{"Trimmed", {"--species-column= Taxon ", "-m", "Longueur\t"}},
                      NamedColumnsCase{"Attached", {"-sTaxon", "--first-measure-column=4"}},
                      NamedColumnsCase{"NumberAfterName", {"-s", "Lieu", "-s", "2", "-m", "4"}},
                      NamedColumnsCase{"NameAfterNumber", {"-s", "3", "-s", "taxon", "-m", "4"}}),
    testing::caseName<NamedColumnsCase>);

TEST_F(CliTest, NamesAWindows1252HeaderInUtf8) {
    // The header holds \xE8, the one byte of è in code page 1252, while the command line gives È
    // in UTF-8 and in capitals. The two match only after both are brought to the same form and the
    // same case.
    const std::string input = write("in.csv", "Esp\xE8"
                                              "ce;Masse\r\nPic;2\r\npic;4\r\n")
                                  .string();
    // "Pic" and "pic" are one species, shown under the spelling met first. Its values 2 and 4 give
    // the mean 3.
    EXPECT_EQ(run({"-s", "ESPÈCE", "-m", "masse", "-d", ",", input}).out,
              "Espece;Masse\r\n\"Pic (Minimum)\";2\r\n\"Pic (Maximum)\";4\r\n"
              "\"Pic (Moyenne)\";3\r\n");
}

// A name the header does not hold once is the user's mistake: told as a usage error once the
// header is read, with the columns that came close, and nothing written.
struct ColumnNameCase {
    std::string name;
    std::string table;
    // As typed: the message must show the option in the same form, -s or --species-column, and the
    // value as the user wrote it.
    std::vector<std::string> columns;
    // Without the line feed; the usage text that follows it is checked on its own.
    std::string firstLine;
};

class ColumnNameUsageTest : public CliTest, public ::testing::WithParamInterface<ColumnNameCase> {};

TEST_P(ColumnNameUsageTest, ListsTheColumnsThatCameClose) {
    const std::string input = write("in.csv", GetParam().table).string();
    const std::string output = path("out.csv").string();
    std::vector<std::string> args = GetParam().columns;
    args.insert(args.end(), {"-o", output, input});
    const CliResult result = run(args);
    // 2, though the table had to be opened to find the mistake: the user's options are wrong, not
    // the data. A column number past the end of a line fails with 1 instead, as the tests below
    // show.
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    // If the message had no line feed, find would give npos and substr the whole text, so the
    // comparison would still be made on what was written.
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), GetParam().firstLine);
    EXPECT_NE(result.err.find("\nUsage : calvane-cli [options] ENTREE\n"), std::string::npos);
    // The output is not created even for a moment that the test could see: the header is read and
    // the names are looked up before a summary exists.
    EXPECT_FALSE(std::filesystem::exists(output));
}

// "l" is in Lieu, Longueur and Largeur aile, which are listed as close, and in neither Id nor
// Taxon. In "3-5,4" the range already holds column 4, so the 4 alone is the repeat, and a name is
// compared with earlier items by the column it leads to. In "2,2008" the number is past a header
// of 4 columns although column 3 is called 2008: the program does not choose, but asks for the
// number 3. An empty table has no names, so nothing is close. Control characters are shown as
// escapes, which keeps the message on one line.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, ColumnNameUsageTest,
    ::testing::Values(
        ColumnNameCase{"SpeciesMissing",
                       exampleTable,
                       {"-s", "Taxons", "-m", "4"},
                       "calvane-cli : valeur incorrecte pour -s : « Taxons » (aucune colonne de "
                       "l'en-tête ne porte ce nom ; colonnes proches : 2 « Taxon »)"},
        ColumnNameCase{"MeasureMissingNothingClose",
                       exampleTable,
                       {"-s", "2", "--first-measure-column=Poids"},
                       "calvane-cli : valeur incorrecte pour --first-measure-column : « Poids » "
                       "(aucune colonne de l'en-tête ne porte ce nom)"},
        ColumnNameCase{"HeldInLongerNames",
                       exampleTable,
                       {"-s", "2", "-m", "l"},
                       "calvane-cli : valeur incorrecte pour -m : « l » (aucune colonne de "
                       "l'en-tête ne porte ce nom ; colonnes proches : 3 « Lieu », 4 « Longueur "
                       "», 5 « Largeur aile »)"},
        ColumnNameCase{"Repeated",
                       "Espece;Taille;TAILLE\r\nA;1;2\r\n",
                       {"-s", "1", "-m", "taille"},
                       "calvane-cli : valeur incorrecte pour -m : « taille » (plusieurs colonnes "
                       "de l'en-tête portent ce nom : 2 « Taille », 3 « TAILLE » ; donnez son "
                       "numéro)"},
        ColumnNameCase{"ShownOnOneLine",
                       "Espece\x7F;Taille\r\nA;1\r\n",
                       {"--species-column", "Espece\n", "-m", "2"},
                       "calvane-cli : valeur incorrecte pour --species-column : « Espece\\n » "
                       "(aucune colonne de l'en-tête ne porte ce nom ; colonnes proches : 1 "
                       "« Espece\\x7F »)"},
        ColumnNameCase{"ListedNameMissing",
                       exampleTable,
                       {"-s", "2", "--measures", "4,Poids"},
                       "calvane-cli : valeur incorrecte pour --measures : « 4,Poids » (« Poids » "
                       ": aucune colonne de l'en-tête ne porte ce nom)"},
        ColumnNameCase{"ListedTwiceByNumber",
                       exampleTable,
                       {"-s", "2", "--measures", "3-5,4"},
                       "calvane-cli : valeur incorrecte pour --measures : « 3-5,4 » (« 4 » : la "
                       "colonne 4 « Longueur » est déjà dans la liste)"},
        ColumnNameCase{"ListedTwiceByName",
                       exampleTable,
                       {"-s", "2", "--measures", "Longueur,LONGUEUR"},
                       "calvane-cli : valeur incorrecte pour --measures : « Longueur,LONGUEUR » "
                       "(« LONGUEUR » : la colonne 4 « Longueur » est déjà dans la liste)"},
        ColumnNameCase{"GroupingColumnListedTwiceByNumber",
                       exampleTable,
                       {"-s", "2,2", "-m", "4"},
                       "calvane-cli : valeur incorrecte pour -s : « 2,2 » (« 2 » : la colonne 2 "
                       "« Taxon » est déjà dans la liste)"},
        ColumnNameCase{
            "GroupingColumnListedTwiceByName",
            exampleTable,
            {"-s", "Taxon,lieu,TAXON", "-m", "4"},
            "calvane-cli : valeur incorrecte pour -s : « Taxon,lieu,TAXON » (« TAXON » : "
            "la colonne 2 « Taxon » est déjà dans la liste)"},
        ColumnNameCase{"GroupingColumnMissing",
                       exampleTable,
                       {"-s", "2,Lieux", "-m", "4"},
                       "calvane-cli : valeur incorrecte pour -s : « 2,Lieux » (« Lieux » : aucune "
                       "colonne de l'en-tête ne porte ce nom ; colonnes proches : 3 « Lieu »)"},
        ColumnNameCase{"GroupingNumberPastTheHeaderThatNamesAColumn",
                       "Id;Taxon;2008;m\r\n1;A;x;1\r\n",
                       {"-s", "2,2008", "-m", "4"},
                       "calvane-cli : valeur incorrecte pour -s : « 2,2008 » (« 2008 » : l'en-tête "
                       "n'a pas de colonne 2008, mais la colonne 3 « 2008 » porte ce nom ; donnez "
                       "son numéro, 3)"},
        ColumnNameCase{"EmptyTable",
                       "",
                       {"-s", "Espece"},
                       "calvane-cli : valeur incorrecte pour -s : « Espece » (aucune colonne de "
                       "l'en-tête ne porte ce nom)"}),
    testing::caseName<ColumnNameCase>);

// A column chosen by name is past the end of a short line as one chosen by number is.
TEST_F(CliTest, ANamedColumnPastAShortLineFailsTheRun) {
    const std::string input = write("in.csv", "h;e;m\r\n1;A;1\r\n1\r\n").string();
    const CliResult result = run({"-s", "E", "-m", "M", input});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "Erreur : Index de liste hors limites (1)\n"
              "ligne 3 : la colonne 2 de l'espèce est demandée, la ligne a 1 colonne\n");
}

// --measures: exactly the columns listed, in the list's order, by numbers, ranges and names,
// on 1 to 4 threads.
struct MeasureListCase {
    std::string name;
    // The value of --measures, passed as one argument with its commas and spaces.
    std::string list;
    std::string header; // of the summary
    // The minimums of Pinus, one for each column listed and in the same order, so a swapped column
    // shows at once.
    std::string pinus;  // the numbers of its first row
};

class MeasureListTest : public CliTest, public ::testing::WithParamInterface<MeasureListCase> {};

TEST_P(MeasureListTest, SummarisesTheColumnsListedInTheirOrder) {
    const std::string input = write("in.csv", exampleTable).string();
    // The same bytes are expected for each number of threads, and the number is added to the
    // failure messages.
    for (const unsigned threads : {1U, 2U, 3U, 4U}) {
        const CliResult result =
            runOnThreads(threads, {"-s", "2", "-d", ",", "--measures", GetParam().list, input});
        EXPECT_EQ(result.status, 0) << threads;
        const std::string& summary = result.out;
        // The inner find gives the end of the header; the outer one starts 2 characters further,
        // past \r\n, and gives the end of the first row. The text up to there is the header and
        // the row of the minimum, which is enough to tell which columns were taken and in what
        // order.
        EXPECT_EQ(summary.substr(0, summary.find("\r\n", summary.find("\r\n") + 2)),
                  GetParam().header + "\r\n\"Pinus (Minimum)\";" + GetParam().pinus)
            << threads;
        EXPECT_EQ(result.err, "") << threads;
    }
}

// A list may go backwards: "5,4" puts the wing width before the length, where the range "4-5"
// gives the table's order. A range of one column is allowed. The space after the comma in "largeur
// aile, 1" belongs to neither item, and the space inside the name is kept. Column 1, left of the
// species, can be a measure too; a name with a space is quoted in the summary's header.
INSTANTIATE_TEST_SUITE_P(
    Lists, MeasureListTest,
    ::testing::Values(
        MeasureListCase{"OneNumber", "5", "Espece;\"Largeur aile\"", "2"},
        MeasureListCase{"Reversed", "5,4", "Espece;\"Largeur aile\";Longueur", "2;4,9"},
        MeasureListCase{"Range", "4-5", "Espece;Longueur;\"Largeur aile\"", "4,9;2"},
        MeasureListCase{"OneColumnRange", "4-4", "Espece;Longueur", "4,9"},
        MeasureListCase{"NamesAndNumbers", "largeur aile, 1", "Espece;\"Largeur aile\";Id", "2;1"},
        MeasureListCase{"ColumnsApartFromEachOther", "1,5,4", "Espece;Id;\"Largeur aile\";Longueur",
                        "1;2;4,9"},
        MeasureListCase{"RangeAndName", "1-1,Longueur", "Espece;Id;Longueur", "1;4,9"}),
    testing::caseName<MeasureListCase>);

// Thousands of groups, each spelled first in capitals and later in lower case, their lines far
// apart: in order of their first line, under their first spelling, the same bytes on 1 to 4
// threads.
TEST_F(CliTest, SummarisesManyGroupsInTheOrderOfTheirFirstLine) {
    // 60 taxa at 40 sites make 2400 groups, and two rounds of them 4800 lines. The second line of
    // a group comes 2400 lines after its first, so with small pieces the two are read far apart.
    constexpr int taxa = 60;
    constexpr int sites = 40;
    std::string table = "Taxon;Site;m\n";
    std::string expected = "Taxon;Site;Statistique;m\r\n";
    for (const std::string round : {"1", "2"})
        for (int site = 0; site < sites; ++site)
            for (int taxon = 0; taxon < taxa; ++taxon) {
                // The text after the first letter, for example "12;S3". The rounds differ only in
                // the T or t put before it, so both lines belong to the group "T12;S3".
                const std::string name = std::to_string(taxon) + ";S" + std::to_string(site);
                table += (round == "1" ? "T" + name : "t" + name) + ";" + round + "\n";
                // Only the first round adds to the expected summary, since it sets both the order
                // of the groups and the spelling shown. Each group has the values 1 and 2: a count
                // of 2 and a mean of 1.5, with the full stop of the test's locale.
                if (round == "1")
                    expected += "T" + name + ";Effectif;2\r\nT" + name + ";Moyenne;1.5\r\n";
            }
    const std::string input = write("in.csv", table).string();
    for (const unsigned threads : {1U, 2U, 3U, 4U}) {
        const CliResult result = runOnThreads(threads, {"-s", "Taxon,site", "-m", "3", "--layout",
                                                        "columns", "--stats", "n,mean", input});
        EXPECT_EQ(result.status, 0) << threads;
        // EXPECT_TRUE and the first 400 characters, where EXPECT_EQ would print both summaries
        // with their thousands of rows.
        EXPECT_TRUE(result.out == expected) << threads << " threads:\n"
                                            << result.out.substr(0, 400);
        EXPECT_EQ(result.err, "") << threads;
    }
}

// The columns layout quotes a value that holds the field separator, whichever it is.
TEST_F(CliTest, GroupValuesAreQuotedForTheFieldSeparator) {
    const std::string input = write("in.csv", "e,s,m\n\"Pinus, b\",A;1,1\n").string();
    // With a comma as separator "Pinus, b" has to be quoted again in the summary, while the
    // semicolon in A;1 is ordinary text and gets no quotation marks. The full stop is given with
    // -d so that the decimal separator differs from the field separator.
    const CliResult result = run({"--separator", ",", "-d", ".", "-s", "e,s", "-m", "3", "--layout",
                                  "columns", "--stats", "n", input});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "e,s,Statistique,m\r\n\"Pinus, b\",A;1,Effectif,1\r\n");
}

// A list that the header refutes once it is read fails as a column number past it does.
TEST_F(CliTest, AMeasureListPastTheHeaderFailsAsAColumnNumberDoes) {
    const std::string input = write("in.csv", exampleTable).string();
    // The list, and the index of its first column past the header (its number - 1).
    for (const auto& [list, index] : {std::pair<std::string, std::string>{"6", "5"},
                                      {"4,7-9", "6"},
                                      {"5-4611686018427387904", "5"}}) {
        const CliResult result = run({"-s", "2", "--measures", list, input});
        EXPECT_EQ(result.status, 1) << list;
        EXPECT_EQ(result.out, "") << list;
        EXPECT_EQ(result.err, "Erreur : Index de liste hors limites (" + index + ")\n") << list;
    }
}

// --separator: the table is read, and the summary written, with the line codec's rules and the
// separator in the semicolon's place, on 1 to 4 threads. Written here with semicolons.
struct FieldSeparatorCase {
    std::string name;
    // What is typed after --separator. It differs from the character itself for the tab, which is
    // given by the word "tab".
    std::string option;
    char separator;
};

class FieldSeparatorTest : public CliTest,
                           public ::testing::WithParamInterface<FieldSeparatorCase> {};

TEST_P(FieldSeparatorTest, ReadsAndWritesWithTheQuotingOfSemicolons) {
    // Replaces every semicolon, those inside quotation marks as well. "Longueur; totale" thus
    // holds whichever separator is tested and still needs its quotation marks, so each case goes
    // through the same quoting rules.
    const auto separated = [](std::string text, char separator) {
        std::replace(text.begin(), text.end(), ';', separator);
        return text;
    };
    const char separator = GetParam().separator;
    // The lengths of Pinus "b" are 5.5 and 3.5, with the mean 4.5. Its widths are 2 and an empty
    // cell, which does not count, so all three statistics are 2. The only width of Abies is "x",
    // not a number: its cells in the summary stay empty, and the run still succeeds without a word
    // on standard error.
    const std::string table = separated("Id;Taxon;Lieu;\"Longueur; totale\";Largeur\r\n"
                                        "1;\"Pinus \"\"b\"\"\";\"A;B\";5.5;2\r\n"
                                        "2;Abies;C;4.5;x\r\n"
                                        "3;\"Pinus \"\"b\"\"\";\"\";3.5;\r\n",
                                        separator);
    const std::string input = write("in.csv", table).string();
    for (const unsigned threads : {1U, 2U, 3U, 4U}) {
        const CliResult result =
            runOnThreads(threads, {"-s", "2", "-m", "4", "--separator", GetParam().option, input});
        EXPECT_EQ(result.status, 0) << threads;
        EXPECT_EQ(result.out, separated("Espece;\"Longueur; totale\";Largeur\r\n"
                                        "\"Pinus \"\"b\"\" (Minimum)\";3.5;2\r\n"
                                        "\"Pinus \"\"b\"\" (Maximum)\";5.5;2\r\n"
                                        "\"Pinus \"\"b\"\" (Moyenne)\";4.5;2\r\n"
                                        "\"Abies (Minimum)\";4.5;\r\n"
                                        "\"Abies (Maximum)\";4.5;\r\n"
                                        "\"Abies (Moyenne)\";4.5;\r\n",
                                        separator))
            << threads;
        EXPECT_EQ(result.err, "") << threads;
    }
}

// The space is the hardest of the five, since the labels of the summary, such as "Abies
// (Minimum)", hold it too; they are between quotation marks in any case.
INSTANTIATE_TEST_SUITE_P(Separators, FieldSeparatorTest,
                         ::testing::Values(FieldSeparatorCase{"Semicolon", ";", ';'},
                                           FieldSeparatorCase{"Comma", ",", ','},
                                           FieldSeparatorCase{"Tab", "tab", '\t'},
                                           FieldSeparatorCase{"Bar", "|", '|'},
                                           FieldSeparatorCase{"Space", " ", ' '}),
                         testing::caseName<FieldSeparatorCase>);

// --separator refuses the decimal separator, given with -d or the locale's (here the full stop);
// without it, a decimal semicolon is quoted as ever.
TEST_F(CliTest, AFieldSeparatorThatIsTheDecimalSeparatorIsRefused) {
    const std::string input = write("in.csv", exampleTable).string();
    // In the first run the comma is both separators by the user's own options. In the second the
    // full stop meets the one that run() gives as the locale's, so the check must wait until the
    // decimal separator is settled.
    for (const auto& args : {std::vector<std::string>{"--separator", ",", "-d", ",", input},
                             std::vector<std::string>{"--separator=.", input}}) {
        const CliResult result = run(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        // The number of arguments tells the two runs apart: 5 for the one with the comma, 2 for
        // the one with the full stop.
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')),
                  std::string("calvane-cli : valeur incorrecte pour --separator : « ") +
                      (args.size() == 5 ? "," : ".") +
                      " » (c'est aussi le séparateur décimal ; choisissez-en un autre avec -d)");
    }
}

TEST_F(CliTest, TakesTheDecimalSeparatorFromTheUsersLocale) {
    const std::string input = write("in.csv", "h;e;m\r\n1;A;2.5\r\n2;A;2,5\r\n").string();
    // Only 2.5 is a number with the locale's full stop; 2,5 is left out, so the minimum, maximum
    // and mean are the one value. The options are written with their values attached, -s2 and -m3.
    const CliResult result = run({"-s2", "-m3", input});
    EXPECT_EQ(result.out, "Espece;m\r\n\"A (Minimum)\";2.5\r\n\"A (Maximum)\";2.5\r\n"
                          "\"A (Moyenne)\";2.5\r\n");
}

TEST_F(CliTest, ReadsStandardInput) {
    int pipeEnds[2];
    testing::openPipe(pipeEnds);
    // The whole table is written before anyone reads, so it has to fit in the pipe: a larger one
    // would block here for ever. The check also stands before standard input is changed, because a
    // failed ASSERT leaves the test at once and must not leave the later tests reading from the
    // pipe.
    ASSERT_EQ(::write(pipeEnds[1], exampleTable.data(), static_cast<unsigned>(exampleTable.size())),
              static_cast<ssize_t>(exampleTable.size()));
    // The reader sees the end of the input only once the write end is closed.
    close(pipeEnds[1]);
    // Descriptor 0 belongs to the whole process. A copy of it is kept, the pipe is put in its
    // place for the run, and the copy is put back afterwards, so the next test finds its standard
    // input as it was.
    const int savedInput = dup(STDIN_FILENO);
    dup2(pipeEnds[0], STDIN_FILENO);
    // dup2 has made descriptor 0 a second one for the same pipe end, so this one is no longer
    // needed.
    close(pipeEnds[0]);
    const CliResult result = run({"-s", "2", "-m", "4", "-d", ",", "-"});
    dup2(savedInput, STDIN_FILENO);
    close(savedInput);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, exampleSummary);
}

// Standard output as the program has it: a descriptor written through the C++ streams on Linux,
// its handle written by the system's own calls on Windows.
class DescriptorOutput {
  public:
#ifdef _WIN32
    // The object takes over the descriptor. The handle is the one that belongs to it, not a copy,
    // so closing the descriptor closes the handle as well.
    explicit DescriptorOutput(int fd)
        : m_fd(fd), m_buffer(reinterpret_cast<HANDLE>(::_get_osfhandle(fd))), m_stream(&m_buffer) {}
    ~DescriptorOutput() {
        ::_close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    DescriptorOutput(const DescriptorOutput&) = delete;
    DescriptorOutput& operator=(const DescriptorOutput&) = delete;
#else
    explicit DescriptorOutput(int fd) : m_buffer(fd, std::ios::out), m_stream(&m_buffer) {}
#endif
    // The stream points to a buffer inside this object and must not be used after it.
    std::ostream& stream() {
        return m_stream;
    }

  private:
#ifdef _WIN32
    int m_fd;
    StandardOutputBuffer m_buffer;
#else
    __gnu_cxx::stdio_filebuf<char> m_buffer; // closes the descriptor
#endif
    // Declared after the buffer: members are made in the order of their declaration and destroyed
    // in the reverse order, so the buffer exists for as long as the stream points to it.
    std::ostream m_stream;
};

// Enough species that the summary fills a pipe many times over.
std::string manySpeciesTable() {
    std::string table = "Id;Taxon;Lieu;Longueur;Largeur aile\r\n";
    // Each line has a species of its own. The default three statistics make 60 000 rows, and the
    // shortest, such as "Taxon 0 (Minimum)";5,1;2, has 27 bytes with its line end: more than 1.6
    // MB in all. Writes therefore go on long after a pipe is full or its reader is gone.
    for (int line = 0; line < 20000; ++line)
        table += std::to_string(line) + ";Taxon " + std::to_string(line) + ";A;5,1;2\r\n";
    return table;
}

// A reader that stops early (head) has taken what it wanted: the run succeeds and says nothing.
// Any other write that fails is a failure.
TEST_F(CliTest, OnlyAReaderThatStopsEarlyMayLeaveTheSummaryUnwritten) {
    const std::string input = write("in.csv", manySpeciesTable()).string();
    const std::vector<std::string> args{"-s", "2", "-m", "4", "-d", ",", input};

    int ends[2];
    testing::openPipe(ends);
    ::close(ends[0]);
    // The read end is already closed, so no write can succeed: the system reports a broken pipe.
    // Status 0 and an empty standard error show that this is taken for a reader who has left.
    DescriptorOutput closedPipe(ends[1]);
    std::ostringstream err;
    EXPECT_EQ(runCli(args, TableOptions{}, closedPipe.stream(), err, false), 0);
    // The stream is used again for the second run, so its being empty here is also what lets the
    // whole text be compared below.
    EXPECT_EQ(err.str(), "");

    // A descriptor opened for reading only refuses each write, for a reason that has nothing to do
    // with a reader. It goes the same way as the closed pipe up to the failed write, and only the
    // kind of error makes the difference between status 0 and 1.
    DescriptorOutput readOnly(::open(write("read-only.csv", "").string().c_str(), O_RDONLY));
    EXPECT_EQ(runCli(args, TableOptions{}, readOnly.stream(), err, false), 1);
#ifdef _WIN32
    // The system's code for the failed write, which standard output's own buffer keeps.
    EXPECT_EQ(err.str(), "Erreur : Erreur d'écriture dans le flux de la sortie standard. " +
                             systemErrorText(ERROR_ACCESS_DENIED) + "\n");
#else
    EXPECT_EQ(err.str(), "Erreur : Erreur d'écriture dans le flux\n");
#endif
}

// A reader that takes the first bytes and stops while the summary is still being written
// (head -1): the write under way then stops short, or fails, and the next one fails.
TEST_F(CliTest, AReaderThatStopsDuringAWriteHasTakenWhatItWanted) {
    const std::string input = write("in.csv", manySpeciesTable()).string();
    for (const char* codePage : {"1252", "65001"}) {
        int ends[2];
        testing::openPipe(ends);
        // The thread gets its own copy of the read end and closes it itself after at most 100
        // bytes. The summary is far longer, so the run is still writing, or waiting for room in
        // the pipe, when the reader goes.
        std::thread reader([readEnd = ends[0]] {
            char start[100];
            EXPECT_GT(::read(readEnd, start, sizeof start), 0);
            ::close(readEnd);
        });
        // All eight statistics for 20 000 species make 160 000 rows. Both code pages are run,
        // since the summary is then written in two encodings.
        const std::vector<std::string> args{"-s", "2",      "-m",      "4",   "-d", ",",
                                            "-c", codePage, "--stats", "all", input};
        std::ostringstream err;
        {
            // The block ends before the join so that the write end is closed by then. If the run
            // wrote nothing, the read would return 0 at the end of the pipe and the thread would
            // finish with a failed check, instead of keeping the join waiting for ever.
            DescriptorOutput pipe(ends[1]);
            EXPECT_EQ(runCli(args, TableOptions{}, pipe.stream(), err, false), 0) << codePage;
        }
        reader.join();
        EXPECT_EQ(err.str(), "") << codePage;
    }
}

TEST_F(CliTest, FailedRunsSayWhyAndWriteNothing) {
    const std::string input = write("in.csv", "h;e;m\r\n1;A;1\r\n\r\n").string();
    const std::string output = path("out.csv").string();
    const CliResult shortLine = run({"-s", "2", "-o", output, input});
    EXPECT_EQ(shortLine.status, 1);
    EXPECT_EQ(shortLine.out, "");
    EXPECT_EQ(shortLine.err, "Erreur : Index de liste hors limites (1)\nligne 3 : ligne vide\n");
    EXPECT_FALSE(std::filesystem::exists(output));

    const std::string missing = path("missing.csv").string();
    // No option is needed here: opening the file fails before any column matters. The end of the
    // message is the system's own text, which the helper gives for each platform.
    const CliResult missingFile = run({missing});
    EXPECT_EQ(missingFile.status, 1);
    EXPECT_EQ(missingFile.out, "");
    EXPECT_EQ(missingFile.err, "Erreur : Impossible d'ouvrir le fichier \"" + shownText(missing) +
                                   "\". " + testing::noSuchFileText() + "\n");

    const std::string good = write("good.csv", exampleTable).string();
    const std::string unreachable = path("no-folder/out.csv").string();
    // The table is good and only the folder is missing. The message shows the full path, where the
    // one for the input shows the name as it was given.
    const CliResult cannotCreate = run({"-s", "2", "-m", "4", "-o", unreachable, good});
    EXPECT_EQ(cannotCreate.status, 1);
    EXPECT_EQ(cannotCreate.err, "Erreur : Impossible de créer le fichier \"" +
                                    shownText(fullPath(unreachable)) + "\". " +
                                    testing::noSuchFolderText() + "\n");
}

TEST_F(CliTest, ReplacesAnExistingFileOnlyOnSuccess) {
    const std::string output = write("out.csv", "earlier results\r\n").string();
    // Read and write for the owner and read for the group, 640 in octal: a set that the test can
    // recognise after the file has been replaced.
    std::filesystem::permissions(output, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_write |
                                             std::filesystem::perms::group_read);
    const std::string bad = write("bad.csv", "").string();
    // An empty table makes the run fail, and the earlier file must still be whole: it may not be
    // emptied or overwritten before the new summary is complete.
    EXPECT_EQ(run({"-o", output, bad}).status, 1);
    EXPECT_EQ(read(output), "earlier results\r\n");

    const std::string good = write("good.csv", exampleTable).string();
    EXPECT_EQ(run({"-s", "2", "-m", "4", "-d", ",", "-o", output, good}).status, 0);
    EXPECT_EQ(read(output), exampleSummary);
#ifndef _WIN32
    // Windows files have no such permissions: the save keeps their attributes instead.
    EXPECT_EQ(std::filesystem::status(output).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
#endif
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path("")),
                            std::filesystem::directory_iterator()),
              3);
}

struct UsageCase {
    std::string name;
    // The whole command line, with no option added by the test.
    std::vector<std::string> args;
    std::string firstLine;
};

// The first line of the usage error of a --measures list with an item that is neither a number,
// a range nor a name.
std::string badMeasureItem(const std::string& list, const std::string& item) {
    // The list is shown as typed and then the item at fault, so in "3,,4" the second pair of
    // guillemets holds nothing.
    return "calvane-cli : valeur incorrecte pour --measures : « " + list + " » (« " + item +
           " » n'est ni un numéro à partir de 1, ni une plage A-B où A ne dépasse pas B, ni un "
           "nom de colonne)";
}

// The same for a list of grouping columns, where ranges have no place.
std::string badGroupingItem(const std::string& option, const std::string& list,
                            const std::string& item) {
    return "calvane-cli : valeur incorrecte pour " + option + " : « " + list + " » (« " + item +
           " » n'est ni un numéro à partir de 1, ni un nom de colonne)";
}

class UsageTest : public CliTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(UsageTest, ExplainsAndShowsTheUsage) {
    // The test writes no in.csv. The usage errors are found from the arguments alone, before the
    // input is opened; a run that went on to open a file that is not there would end with status
    // 1, not 2.
    const CliResult result = run(GetParam().args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), GetParam().firstLine);
    EXPECT_NE(result.err.find("\nUsage : calvane-cli [options] ENTREE\n"), std::string::npos);
}

// A percentile is p with digits only: p101 and a number of twenty digits get the message about 0
// to 100, while p, p-5 and ci90 count as unknown names and get the one about the list.
// 9223372036854775808, 2 to the power 63, does not fit a column number and is a bad item of
// --measures. The tab is accepted as the word "tab" and refused as the character. In the messages
// an empty file name is shown with one space between the guillemets, another empty value with two.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, UsageTest,
    ::testing::Values(
        UsageCase{"NoInput", {}, "calvane-cli : aucun fichier d'entrée"},
        UsageCase{"UnknownOption", {"-x", "in.csv"}, "calvane-cli : option inconnue : « -x »"},
        UsageCase{"MissingValue", {"in.csv", "-s"}, "calvane-cli : l'option -s attend une valeur"},
        UsageCase{"SpeciesColumnZero",
                  {"-s", "0", "in.csv"},
                  "calvane-cli : valeur incorrecte pour -s : « 0 » (un nombre entier à partir de "
                  "1 est attendu)"},
        UsageCase{"MeasureColumnNotANumber",
                  {"--first-measure-column=2x", "in.csv"},
                  "calvane-cli : valeur incorrecte pour --first-measure-column : « 2x » (un "
                  "nombre entier à partir de 1 est attendu)"},
        UsageCase{"TwoCharacterSeparator",
                  {"-d", ",,", "in.csv"},
                  "calvane-cli : valeur incorrecte pour -d : « ,, » (un seul caractère, ni "
                  "chiffre, ni signe, ni E, est attendu)"},
        UsageCase{"DigitSeparator",
                  {"-d", "5", "in.csv"},
                  "calvane-cli : valeur incorrecte pour -d : « 5 » (un seul caractère, ni "
                  "chiffre, ni signe, ni E, est attendu)"},
        UsageCase{"EmptyOutputName",
                  {"-o", "", "in.csv"},
                  "calvane-cli : valeur incorrecte pour -o : « » (un nom de fichier est "
                  "attendu)"},
        UsageCase{"EmptyOutputNameAfterEquals",
                  {"--output=", "in.csv"},
                  "calvane-cli : valeur incorrecte pour --output : « » (un nom de fichier est "
                  "attendu)"},
        UsageCase{"EmptyInputName", {""}, "calvane-cli : le nom du fichier d'entrée est vide"},
        UsageCase{"UnknownStatistic",
                  {"--stats", "min,mode", "in.csv"},
                  "calvane-cli : valeur incorrecte pour --stats : « min,mode » "
                  "(une liste de n, min, max, mean, sd, median, q1, q3 séparés par des virgules, "
                  "ou all, est attendue)"},
        UsageCase{"EmptyStatisticList",
                  {"--stats=", "in.csv"},
                  "calvane-cli : valeur incorrecte pour --stats : «  » "
                  "(une liste de n, min, max, mean, sd, median, q1, q3 séparés par des virgules, "
                  "ou all, est attendue)"},
        UsageCase{"TrailingCommaInStatistics",
                  {"--stats", "n,", "in.csv"},
                  "calvane-cli : valeur incorrecte pour --stats : « n, » "
                  "(une liste de n, min, max, mean, sd, median, q1, q3 séparés par des virgules, "
                  "ou all, est attendue)"},
        UsageCase{"StatisticsInCapitals",
                  {"--stats", "ALL", "in.csv"},
                  "calvane-cli : valeur incorrecte pour --stats : « ALL » "
                  "(une liste de n, min, max, mean, sd, median, q1, q3 séparés par des virgules, "
                  "ou all, est attendue)"},
        UsageCase{"StatisticsWithoutList",
                  {"in.csv", "--stats"},
                  "calvane-cli : l'option --stats attend une valeur"},
        UsageCase{"PercentilePastAHundred",
                  {"--stats", "min,p101", "in.csv"},
                  "calvane-cli : valeur incorrecte pour --stats : « min,p101 » "
                  "(« p101 » : un centile est p suivi d'un nombre entier de 0 à 100)"},
        UsageCase{
            "PercentileOfManyDigits",
            {"--stats", "p99999999999999999999", "in.csv"},
            "calvane-cli : valeur incorrecte pour --stats : « p99999999999999999999 » "
            "(« p99999999999999999999 » : un centile est p suivi d'un nombre entier de 0 à 100)"},
        // Not p and digits: not a percentile, so the list is told as a whole.
        UsageCase{"PercentileWithoutNumber",
                  {"--stats", "p", "in.csv"},
                  "calvane-cli : valeur incorrecte pour --stats : « p » "
                  "(une liste de n, min, max, mean, sd, median, q1, q3 séparés par des virgules, "
                  "ou all, est attendue)"},
        UsageCase{"NegativePercentile",
                  {"--stats", "p-5", "in.csv"},
                  "calvane-cli : valeur incorrecte pour --stats : « p-5 » "
                  "(une liste de n, min, max, mean, sd, median, q1, q3 séparés par des virgules, "
                  "ou all, est attendue)"},
        UsageCase{"IntervalOfAnotherLevel",
                  {"--stats", "ci90", "in.csv"},
                  "calvane-cli : valeur incorrecte pour --stats : « ci90 » "
                  "(une liste de n, min, max, mean, sd, median, q1, q3 séparés par des virgules, "
                  "ou all, est attendue)"},
        UsageCase{"QuantileTypeTen",
                  {"--quantiles", "10", "in.csv"},
                  "calvane-cli : valeur incorrecte pour --quantiles : « 10 » "
                  "(un type de quantiles de 1 à 9 est attendu)"},
        UsageCase{"QuantileTypeZero",
                  {"--quantiles", "0", "in.csv"},
                  "calvane-cli : valeur incorrecte pour --quantiles : « 0 » "
                  "(un type de quantiles de 1 à 9 est attendu)"},
        UsageCase{"QuantileTypeEmpty",
                  {"--quantiles=", "in.csv"},
                  "calvane-cli : valeur incorrecte pour --quantiles : «  » "
                  "(un type de quantiles de 1 à 9 est attendu)"},
        UsageCase{"QuantileTypeHuge",
                  {"--quantiles", "99999999999999999999", "in.csv"},
                  "calvane-cli : valeur incorrecte pour --quantiles : « 99999999999999999999 » "
                  "(un type de quantiles de 1 à 9 est attendu)"},
        UsageCase{"QuantileTypeNamed",
                  {"--quantiles", "R", "in.csv"},
                  "calvane-cli : valeur incorrecte pour --quantiles : « R » "
                  "(un type de quantiles de 1 à 9 est attendu)"},
        UsageCase{"QuantileTypeSigned",
                  {"--quantiles=+7", "in.csv"},
                  "calvane-cli : valeur incorrecte pour --quantiles : « +7 » "
                  "(un type de quantiles de 1 à 9 est attendu)"},
        UsageCase{"QuantilesWithoutType",
                  {"in.csv", "--quantiles"},
                  "calvane-cli : l'option --quantiles attend une valeur"},
        // Windows-1252 would write these as 5, 0, e and E: 1,5 would become 155.
        UsageCase{"FullWidthDigitFiveIn1252",
                  {"-d", "５", "in.csv"},
                  "calvane-cli : valeur incorrecte pour -d : « ５ » (ce caractère n'existe pas "
                  "dans la page de code 1252)"},
        UsageCase{"FullWidthDigitZeroIn1252",
                  {"-d", "０", "in.csv"},
                  "calvane-cli : valeur incorrecte pour -d : « ０ » (ce caractère n'existe pas "
                  "dans la page de code 1252)"},
        UsageCase{"FullWidthSmallEIn1252",
                  {"-d", "ｅ", "in.csv"},
                  "calvane-cli : valeur incorrecte pour -d : « ｅ » (ce caractère n'existe pas "
                  "dans la page de code 1252)"},
        UsageCase{"FullWidthCapitalEIn1252",
                  {"--decimal-separator=Ｅ", "in.csv"},
                  "calvane-cli : valeur incorrecte pour --decimal-separator : « Ｅ » (ce "
                  "caractère n'existe pas dans la page de code 1252)"},
        // The code page is known only once every option is read.
        UsageCase{"ArabicSeparatorWithCodePageAfter",
                  {"-d", "٫", "in.csv", "-c", "1252"},
                  "calvane-cli : valeur incorrecte pour -d : « ٫ » (ce caractère n'existe pas "
                  "dans la page de code 1252)"},
        UsageCase{"FullWidthDigitIn65001",
                  {"-d", "５", "-c", "65001", "in.csv"},
                  "calvane-cli : valeur incorrecte pour -d : « ５ » (un seul caractère, ni "
                  "chiffre, ni signe, ni E, est attendu)"},
        UsageCase{"TabSeparator",
                  {"-d", "\t", "in.csv"},
                  "calvane-cli : valeur incorrecte pour -d : « \\t » (un seul caractère, ni "
                  "chiffre, ni signe, ni E, est attendu)"},
        UsageCase{"DeleteSeparator",
                  {"-d", "\x7F", "in.csv"},
                  "calvane-cli : valeur incorrecte pour -d : « \\x7F » (un seul caractère, ni "
                  "chiffre, ni signe, ni E, est attendu)"},
        UsageCase{"NextLineSeparatorIn65001",
                  {"-d", "\u0085", "-c", "65001", "in.csv"},
                  "calvane-cli : valeur incorrecte pour -d : « \\u0085 » (un seul caractère, "
                  "ni chiffre, ni signe, ni E, est attendu)"},
        UsageCase{"ByteThatIsNotUtf8",
                  {"-d", "\xE9", "in.csv"},
                  "calvane-cli : valeur incorrecte pour -d : « \\xE9 » (un seul caractère, ni "
                  "chiffre, ni signe, ni E, est attendu)"},
        // What the user typed is shown on the one line of the message.
        UsageCase{"LineFeedInUnknownOption",
                  {"-x\n", "in.csv"},
                  "calvane-cli : option inconnue : « -x\\n »"},
        UsageCase{"UnknownCodePage",
                  {"-c", "1250", "in.csv"},
                  "calvane-cli : valeur incorrecte pour -c : « 1250 » (1252 ou 65001 est "
                  "attendu)"},
        UsageCase{
            "MeasuresReversedRange", {"--measures", "5-3", "in.csv"}, badMeasureItem("5-3", "5-3")},
        UsageCase{"MeasuresZero", {"--measures=0", "in.csv"}, badMeasureItem("0", "0")},
        UsageCase{"GroupingOnlyAComma", {"-s", ",", "in.csv"}, badGroupingItem("-s", ",", "")},
        UsageCase{"GroupingEmptyItem", {"-s", "2,,3", "in.csv"}, badGroupingItem("-s", "2,,3", "")},
        UsageCase{
            "GroupingRange", {"-s", "2-3,4", "in.csv"}, badGroupingItem("-s", "2-3,4", "2-3")},
        UsageCase{"GroupingZero",
                  {"--species-column=5,0", "in.csv"},
                  badGroupingItem("--species-column", "5,0", "0")},
        UsageCase{"LayoutUnknown",
                  {"--layout", "Columns", "in.csv"},
                  "calvane-cli : valeur incorrecte pour --layout : « Columns » (columns ou label "
                  "est attendu)"},
        UsageCase{"LayoutEmpty",
                  {"--layout=", "in.csv"},
                  "calvane-cli : valeur incorrecte pour --layout : «  » (columns ou label est "
                  "attendu)"},
        UsageCase{"MeasuresEmpty", {"--measures", "", "in.csv"}, badMeasureItem("", "")},
        UsageCase{
            "MeasuresEmptyItem", {"--measures", "3,,4", "in.csv"}, badMeasureItem("3,,4", "")},
        UsageCase{"MeasuresOnlyAComma", {"--measures", ",", "in.csv"}, badMeasureItem(",", "")},
        UsageCase{"MeasuresHugeNumber",
                  {"--measures", "9223372036854775808", "in.csv"},
                  badMeasureItem("9223372036854775808", "9223372036854775808")},
        UsageCase{
            "MeasuresOpenRange", {"--measures", "2,4-", "in.csv"}, badMeasureItem("2,4-", "4-")},
        UsageCase{"MeasuresSign", {"--measures", "+3", "in.csv"}, badMeasureItem("+3", "+3")},
        UsageCase{"SeparatorEmpty",
                  {"--separator", "", "in.csv"},
                  "calvane-cli : valeur incorrecte pour --separator : «  » (un seul "
                  "caractère ASCII, ni lettre, ni chiffre, ni guillemet, ou tab, est attendu)"},
        UsageCase{"SeparatorTwoCharacters",
                  {"--separator", ";;", "in.csv"},
                  "calvane-cli : valeur incorrecte pour --separator : « ;; » (un seul "
                  "caractère ASCII, ni lettre, ni chiffre, ni guillemet, ou tab, est attendu)"},
        UsageCase{"SeparatorLetter",
                  {"--separator", "t", "in.csv"},
                  "calvane-cli : valeur incorrecte pour --separator : « t » (un seul "
                  "caractère ASCII, ni lettre, ni chiffre, ni guillemet, ou tab, est attendu)"},
        UsageCase{"SeparatorDigit",
                  {"--separator=5", "in.csv"},
                  "calvane-cli : valeur incorrecte pour --separator : « 5 » (un seul "
                  "caractère ASCII, ni lettre, ni chiffre, ni guillemet, ou tab, est attendu)"},
        UsageCase{"SeparatorQuotationMark",
                  {"--separator", "\"", "in.csv"},
                  "calvane-cli : valeur incorrecte pour --separator : « \" » (un seul "
                  "caractère ASCII, ni lettre, ni chiffre, ni guillemet, ou tab, est attendu)"},
        UsageCase{"SeparatorTabCharacter",
                  {"--separator", "\t", "in.csv"},
                  "calvane-cli : valeur incorrecte pour --separator : « \\t » (un seul "
                  "caractère ASCII, ni lettre, ni chiffre, ni guillemet, ou tab, est attendu)"},
        UsageCase{"SeparatorOutsideAscii",
                  {"--separator", "§", "in.csv"},
                  "calvane-cli : valeur incorrecte pour --separator : « § » (un seul "
                  "caractère ASCII, ni lettre, ni chiffre, ni guillemet, ou tab, est attendu)"},
        UsageCase{"MeasuresWithFirstMeasureColumn",
                  {"--first-measure-column=4", "--measures", "5", "in.csv"},
                  "calvane-cli : --measures et --first-measure-column ne se combinent pas : "
                  "--measures donne toutes les mesures"},
        UsageCase{"MeasuresWithoutList",
                  {"in.csv", "--measures"},
                  "calvane-cli : l'option --measures attend une valeur"},
        UsageCase{"TwoInputs",
                  {"a.csv", "b.csv"},
                  "calvane-cli : un seul fichier d'entrée est attendu : « "
                  "b.csv »"}),
    testing::caseName<UsageCase>);

// Column numbers at the edge of what -s and -m take: the largest is taken as any column past the
// line (the species) or past the header (the first measure) is; one more is a usage error that
// names the largest.
struct ColumnNumberCase {
    std::string name;
    // They come after the common ones, so a second -s or -m replaces the first.
    std::vector<std::string> options; // after -s 2 -m 3
    int status;
    std::string out;
    std::string errFirstLine;
};

class ColumnNumberTest : public CliTest, public ::testing::WithParamInterface<ColumnNumberCase> {};

TEST_P(ColumnNumberTest, TakesTheLargestAndNamesItPastIt) {
    const std::string input = write("in.csv", "x;Espece;a\n1;Abies;1\n").string();
    std::vector<std::string> args = {"-s", "2", "-m", "3"};
    // The input is added after the case's options, and its one line of data is enough for a column
    // to be past the end of it.
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    args.push_back(input);
    const CliResult result = run(args);
    EXPECT_EQ(result.status, GetParam().status);
    EXPECT_EQ(result.out, GetParam().out);
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), GetParam().errFirstLine);
}

// The two endings of the message. The first is for a whole number that is too large, where the
// limit is what the user needs to know; the second is for anything else that is not a number from
// 1 on, where the limit would mislead.
const std::string largestColumnTaken = " (un nombre entier de 1 à 9223372036854775807 est attendu)";
const std::string columnFromOne = " (un nombre entier à partir de 1 est attendu)";

// 9223372036854775807 is 2 to the power 63 less 1. As a species column it is accepted and then
// fails on the line with the index one lower, without overflowing. As the first measure it gives a
// summary of labels alone, a warning and status 0, since a table may have no measures. The value
// 18446744073709551615 is 2 to the power 64 less 1: read as 64 bits and taken as signed it would
// be -1, but the message must still speak of a number too large. With an x at its end a large
// number is no number at all.
INSTANTIATE_TEST_SUITE_P(
    Limits, ColumnNumberTest,
    ::testing::Values(
        ColumnNumberCase{"LargestSpeciesColumn",
                         {"-s", "9223372036854775807"},
                         1,
                         "",
                         "Erreur : Index de liste hors limites (9223372036854775806)"},
        ColumnNumberCase{"SpeciesColumnOnePastTheLargest",
                         {"-s", "9223372036854775808"},
                         2,
                         "",
                         "calvane-cli : valeur incorrecte pour -s : « 9223372036854775808 »" +
                             largestColumnTaken},
        ColumnNumberCase{"SpeciesColumnOfSixtyFourBits",
                         {"--species-column=18446744073709551615"},
                         2,
                         "",
                         "calvane-cli : valeur incorrecte pour --species-column : « "
                         "18446744073709551615 »" +
                             largestColumnTaken},
        ColumnNumberCase{"SpeciesColumnOfThirtyDigits",
                         {"-s999999999999999999999999999999"},
                         2,
                         "",
                         "calvane-cli : valeur incorrecte pour -s : « "
                         "999999999999999999999999999999 »" +
                             largestColumnTaken},
        ColumnNumberCase{"LargestFirstMeasureColumn",
                         {"-m", "9223372036854775807"},
                         0,
                         "Espece\r\n\"Abies (Minimum)\"\r\n\"Abies (Maximum)\"\r\n"
                         "\"Abies (Moyenne)\"\r\n",
                         "Attention : le tableau a 3 colonnes ; la première colonne des mesures "
                         "(9223372036854775807) n'existe pas."},
        ColumnNumberCase{"FirstMeasureColumnOnePastTheLargest",
                         {"-m", "9223372036854775808"},
                         2,
                         "",
                         "calvane-cli : valeur incorrecte pour -m : « 9223372036854775808 »" +
                             largestColumnTaken},
        ColumnNumberCase{"FirstMeasureColumnOfSixtyFourBits",
                         {"--first-measure-column", "18446744073709551615"},
                         2,
                         "",
                         "calvane-cli : valeur incorrecte pour --first-measure-column : « "
                         "18446744073709551615 »" +
                             largestColumnTaken},
        // Below the smallest, as below 1: the range is not what is wrong.
        ColumnNumberCase{"SpeciesColumnBelowTheSmallest",
                         {"-s", "-9223372036854775809"},
                         2,
                         "",
                         "calvane-cli : valeur incorrecte pour -s : « -9223372036854775809 »" +
                             columnFromOne},
        ColumnNumberCase{"FirstMeasureColumnTooLargeAndNotANumber",
                         {"-m", "9223372036854775808x"},
                         2,
                         "",
                         "calvane-cli : valeur incorrecte pour -m : « 9223372036854775808x »" +
                             columnFromOne}),
    testing::caseName<ColumnNumberCase>);

// A separator that the code page holds and that no number can hold is written and read as
// itself; a semicolon or a quotation mark puts the number between quotation marks.
struct SeparatorCase {
    std::string name;
    std::vector<std::string> options;
    // For a 1252 table the middle dot is the one byte \xB7, though -d gives it in UTF-8.
    std::string cell;    // the cell of the table, in the code page
    std::string written; // the summary's number
};

class SeparatorTest : public CliTest, public ::testing::WithParamInterface<SeparatorCase> {};

TEST_P(SeparatorTest, WritesAndReadsTheNumberBack) {
    // One line of data, so the minimum, the maximum and the mean are the same number and a single
    // expected text serves for all three.
    const std::string input = write("in.csv", "h;e;m\r\n1;A;" + GetParam().cell + "\r\n").string();
    std::vector<std::string> args = {"-s", "2", "-m", "3"};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    args.push_back(input);
    const CliResult result = run(args);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // Taken from the output itself: the UTF-8 cases start with a byte order mark and the others do
    // not, and only the numbers matter to this test.
    const std::string bom = result.out.starts_with("\xEF\xBB\xBF") ? "\xEF\xBB\xBF" : "";
    const std::string& n = GetParam().written;
    EXPECT_EQ(result.out, bom + "Espece;m\r\n\"A (Minimum)\";" + n + "\r\n\"A (Maximum)\";" + n +
                              "\r\n\"A (Moyenne)\";" + n + "\r\n");
}

// With the semicolon the number would split into two fields, so its cell is quoted both in the
// table and in the summary. The Arabic separator U+066B is not in code page 1252 and is therefore
// tested with 65001, once with the code page after the separator and once before it: the order of
// the two options must not matter. The literal "1\xB7" is cut before the 5, which would otherwise
// be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Accepted, SeparatorTest,
    ::testing::Values(
        SeparatorCase{"Comma", {"-d", ","}, "1,5", "1,5"},
        SeparatorCase{"MiddleDotIn1252",
                      {"-d", "·"},
                      "1\xB7"
                      "5",
                      "1\xB7"
                      "5"},
        SeparatorCase{"Semicolon", {"-d", ";"}, "\"1;5\"", "\"1;5\""},
        SeparatorCase{"ArabicSeparatorInUtf8", {"-d", "٫", "-c", "65001"}, "1٫5", "1٫5"},
        SeparatorCase{
            "CodePageBeforeSeparator", {"-c", "65001", "--decimal-separator=٫"}, "1٫5", "1٫5"}),
    testing::caseName<SeparatorCase>);

// The user's locale may name a decimal separator that the code page lacks: the full stop stands
// in for it, and standard error says so once, before the run.
struct LocaleSeparatorCase {
    std::string name;
    // Given as a code point, since it comes from the system's settings and not from the command
    // line.
    char32_t localeSeparator;
    std::vector<std::string> options;
    std::string cell; // in the code page
    std::string written;
    // The whole of standard error; empty where the locale's separator can be used or is not
    // needed.
    std::string warning;
};

class LocaleSeparatorTest : public CliTest,
                            public ::testing::WithParamInterface<LocaleSeparatorCase> {};

TEST_P(LocaleSeparatorTest, FallsBackToTheFullStopWhereTheCodePageLacksIt) {
    // The same cell twice, so the mean is the cell's own value; if it were not read as a number
    // there would be no such mean to find.
    const std::string input =
        write("in.csv", "h;e;m\r\n1;A;" + GetParam().cell + "\r\n2;A;" + GetParam().cell + "\r\n")
            .string();
    std::vector<std::string> args = {"-s", "2", "-m", "3"};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    args.push_back(input);
    // Through this helper and not run(), which would set the full stop as the locale's separator
    // and leave nothing to fall back from.
    const CliResult result = runWithLocaleSeparator(GetParam().localeSeparator, args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, GetParam().warning);
    EXPECT_NE(result.out.find("\"A (Moyenne)\";" + GetParam().written + "\r\n"), std::string::npos)
        << result.out;
}

// The two warnings have different causes. U+066B has no place in code page 1252, so it could not
// be written; with 65001 the same character is used without a warning. U+FF15, a full-width 5, can
// be written in UTF-8 but would be taken for a digit inside a number. In both cases the table is
// then read with the full stop, so the cell is 1.5. With -d the locale's separator is not used at
// all, and nothing is said of it.
INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleSeparatorTest,
    ::testing::Values(
        LocaleSeparatorCase{"ArabicSeparatorIn1252",
                            U'\u066B',
                            {},
                            "1.5",
                            "1.5",
                            "Attention : le séparateur décimal de la langue « ٫ » n'existe pas "
                            "dans la page de code 1252 ; le point est utilisé.\n"},
        LocaleSeparatorCase{"ArabicSeparatorInUtf8", U'\u066B', {"-c", "65001"}, "1٫5", "1٫5", ""},
        LocaleSeparatorCase{"FullWidthDigitInUtf8",
                            U'\uFF15',
                            {"-c", "65001"},
                            "1.5",
                            "1.5",
                            "Attention : le séparateur décimal de la langue « ５ » ne peut pas "
                            "servir dans les nombres ; le point est utilisé.\n"},
        // A separator given with -d is the user's choice: no warning, no fallback.
        LocaleSeparatorCase{"ExplicitSeparator", U'\u066B', {"-d", ","}, "1,5", "1,5", ""},
        LocaleSeparatorCase{"CommaIn1252", U',', {}, "1,5", "1,5", ""}),
    testing::caseName<LocaleSeparatorCase>);

TEST_F(CliTest, WarningsShowColumnNamesFromTheTableOnOneLine) {
    // Escape sequences that would erase the line above and write another in its place.
    const std::string input =
        write("in.csv", "h;e;a\x1B[2K\x1B[1AErreur\x0Bz\r\n1;A;1,5\r\n").string();
    // The locale of run() uses the full stop, so the cell 1,5 is passed over and the warning names
    // its column. That name comes from the table and would reach the terminal as it is: the
    // escapes \x1B and \x0B must be shown as text. The status is 0, because a passed-over cell is
    // no failure.
    const CliResult result = run({"-s", "2", "-m", "3", input});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err,
              "Attention : la colonne « a\\x1B[2K\\x1B[1AErreur\\x0Bz » a 1 cellule ignorée qui "
              "serait un nombre avec le séparateur décimal « , » (à la ligne 2) ; essayez -d , ou "
              "changez le séparateur décimal de vos réglages régionaux.\n");
}

TEST_F(CliTest, HelpSaysNothingOfTheLocaleSeparator) {
    // The default code page 1252 lacks U+066B, so a run on a table would give the fallback
    // warning. Help reads and writes no numbers, and its standard error stays empty.
    const CliResult help = runWithLocaleSeparator(U'\u066B', {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
}

TEST_F(CliTest, AnswersHelpAndVersion) {
    // No input file is given, which is a usage error for any other run: help and version are
    // answered before one is asked for, on standard output and with status 0.
    const CliResult help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.substr(0, help.out.find('\n')), "Usage : calvane-cli [options] ENTREE");
    // Each option is looked for with the name of its value, so the help has to show both together.
    for (const char* option :
         {"--species-column COL", "--first-measure-column COL", "--decimal-separator C",
          "--code-page CP", "--output FICHIER", "--quiet"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_EQ(help.err, "");
    const CliResult version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "calvane-cli 1.0.0\n");
}

} // namespace
} // namespace calvane
