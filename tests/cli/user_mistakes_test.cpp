// The files users give by mistake, as they made them: what calvane-cli says of each, on standard
// error and in both reports, and that a guess lets the run go on while a certainty ends it.

#include "cli/run_cli.h"

#include "support/case_name.h"
#include "support/table_fixture.h"
#include "support/user_files.h"
#include "support/zip_bytes.h"
#include "table/core/table_error.h"
#include "table/table_options.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <filesystem>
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

// One file, the options it is run with and the outcome. The cases are filled by position, so the
// order of the fields has to match theirs.
struct MistakeCase {
    std::string name;
    std::string file; // a name in the test's folder
    std::string bytes;
    // Placed before -o and the path. An empty list leaves the columns to the defaults of
    // TableOptions, which show in the workbook cases: species in column 5, measures from 22.
    std::vector<std::string> options;
    // 0 where the file is only suspected to be the wrong one, 1 where it can't be read as asked;
    // with 1, the plain run is the only one made.
    int status;
    // Standard error, and the warnings' kinds in --report=json; the message's path is the
    // file's, where "{}" stands.
    std::string err;
    // One kind for each line of err, in the same order. Left empty where the run fails, since no
    // report is compared then.
    std::vector<std::string> kinds;
};

// Each run of a case starts from the same options, so the runs differ only in the report they ask
// for.
class UserMistakeTest : public testing::TableFixture,
                        public ::testing::WithParamInterface<MistakeCase> {
  protected:
    struct Result {
        int status;
        std::string out;
        std::string err;
    };
    // The extra arguments go after the case's options, so the input path that ends them stays last
    // on the command line.
    Result run(const std::vector<std::string>& extra) const {
        std::vector<std::string> args = GetParam().options;
        args.insert(args.end(), extra.begin(), extra.end());
        std::ostringstream out, err;
        // No locale separator is set here; the cases on the semicolon file pass -d . themselves.
        TableOptions defaults;
        const int status = runCli(args, defaults, out, err, false);
        return {status, out.str(), err.str()};
    }
};

// Runs a case once if it fails and three times if it succeeds: plain, with the JSON report and
// with the table. The plain run's standard error is the measure for the other two.
TEST_P(UserMistakeTest, SaysWhatTheFileIs) {
    const MistakeCase& mistake = GetParam();
    const std::string input = write(mistake.file, mistake.bytes).string();
    // The output file exists beforehand with a content that no summary has, so that a failed run
    // can be shown to leave it untouched.
    const std::string output = write("resume.csv", "old").string();
    std::string err = mistake.err;
    // The full path is known only at run time. Only the first {} is replaced, so a message can
    // hold just one; a message without it stays as it is.
    if (const std::size_t at = err.find("{}"); at != std::string::npos)
        err.replace(at, 2, fullPath(input));

    const Result plain = run({"-o", output, input});
    EXPECT_EQ(plain.status, mistake.status);
    EXPECT_EQ(plain.err, err);
    // Stops here because a failed run writes no report, and parse below would throw on the error's
    // plain text.
    if (mistake.status != 0) {
        EXPECT_EQ(read(output), "old");
        return;
    }
    // The report holds the same warnings, each with its kind, and its table a line for each.
    const Result json = run({"--report=json", "-o", output, input});
    std::vector<std::string> kinds;
    std::string messages;
    const nlohmann::json report = nlohmann::json::parse(json.err);
    for (const nlohmann::json& warning : report["warnings"]) {
        kinds.push_back(warning["kind"]);
        // Each message gets back the newline that JSON leaves out, so that joined together they
        // must equal the plain run's text, in wording and in order.
        messages += warning["message"].get<std::string>() + "\n";
    }
    EXPECT_EQ(kinds, mistake.kinds);
    EXPECT_EQ(messages, err);
    // Only the end is compared, since the counts differ from file to file. The two newlines close
    // the table's last row and make the blank line, so a successful case needs at least one
    // warning: a table without any ends in a single newline.
    const Result table = run({"--report", "-o", output, input});
    EXPECT_TRUE(table.err.ends_with("\n\n" + err)) << table.err;
}

const std::string& penguins = testing::userFile("penguins-point-virgule.csv");

// Read with semicolons, a line of this file is a single field. With -s 1 the species column still
// exists and the run goes on with this guess; with -s 5 it fails, and the warning then follows the
// error and explains why the line has only 1 column.
const std::string commaWarning =
    "Attention : ce fichier semble séparé par des virgules (« , »), pas par des points-virgules "
    ": son en-tête a 8 champs séparés par des virgules ; enregistrez-le au format « CSV "
    "(point-virgule) » dans le tableur.\n";
// What the default columns give on a table of 8: there is no column 22, and column 5 holds flipper
// lengths, not species. The order of the two lines is that of the kinds in both workbook cases.
const std::string workbookColumns =
    "Attention : le tableau a 8 colonnes ; la première colonne des mesures (22) n'existe pas.\n"
    "Attention : la colonne de l'espèce (5, « flipper_length_mm ») ne contient que des "
    "nombres.\n";

// The number after « hors limites » is the column asked for minus 1: 5 gives 4, 9 gives 8, and
// column 1 of an empty line gives 0. A line of semicolons is not an empty line: ;;;;;;; makes 8
// empty fields, so its column 1 exists and the run goes on with a warning, where the empty line
// ends it. The ZIP archive is refused although the file stored in it is a readable CSV.
INSTANTIATE_TEST_SUITE_P(
    Files, UserMistakeTest,
    ::testing::Values(
        MistakeCase{"R export from the first column",
                    "penguins.csv",
                    testing::userFile("penguins.csv"),
                    {"-s", "1", "-m", "3"},
                    0,
                    commaWarning,
                    {"field-separator"}},
        MistakeCase{"R export with the window's columns",
                    "penguins.csv",
                    testing::userFile("penguins.csv"),
                    {"-s", "5", "-m", "22"},
                    1,
                    "Erreur : Index de liste hors limites (4)\nligne 2 : la colonne 5 de "
                    "l'espèce est demandée, la ligne a 1 colonne\n" +
                        commaWarning,
                    {}},
        MistakeCase{"tab-separated export",
                    "pingouins.txt",
                    "species\tisland\tbill_length_mm\nAdelie\tTorgersen\t39.1\n",
                    {"-s", "1", "-m", "3"},
                    0,
                    "Attention : ce fichier semble séparé par des tabulations, pas par des "
                    "points-virgules : son en-tête a 3 champs séparés par des tabulations ; "
                    "enregistrez-le au format « CSV (point-virgule) » dans le tableur.\n",
                    {"field-separator"}},
        // A workbook reads as its CSV export does: the same findings of the same columns.
        MistakeCase{"LibreOffice xlsx",
                    "penguins.xlsx",
                    testing::userFile("penguins.xlsx"),
                    {},
                    0,
                    workbookColumns,
                    {"first-measure-column", "numeric-species"}},
        MistakeCase{"LibreOffice ods",
                    "penguins.ods",
                    testing::userFile("penguins.ods"),
                    {},
                    0,
                    workbookColumns,
                    {"first-measure-column", "numeric-species"}},
        MistakeCase{"ZIP archive of no workbook",
                    "penguins.zip",
                    testing::storedZip({{"penguins-point-virgule.csv",
                                         testing::userFile("penguins-point-virgule.csv")}}),
                    {},
                    1,
                    "Erreur : Le fichier \"{}\" est une archive ZIP, pas un classeur de tableur "
                    "(.xlsx, .xlsm ou .ods) ni un fichier CSV\n",
                    {}},
        MistakeCase{"LibreOffice xls",
                    "penguins.xls",
                    testing::userFile("penguins.xls"),
                    {},
                    1,
                    "Erreur : Le fichier \"{}\" est un classeur de tableur (.xls), pas un "
                    "fichier CSV : ouvrez-le dans le tableur, enregistrez-le au format « CSV "
                    "(point-virgule) » (Fichier > Enregistrer sous), puis ouvrez ce fichier "
                    "CSV\n",
                    {}},
        MistakeCase{"UTF-16 without a mark",
                    "utf16.csv",
                    testing::utf16WithoutMark("Id;Taxon;Lieu;Longueur\r\n1;Pinus;A;3\r\n"),
                    {"-s", "2", "-m", "4"},
                    0,
                    "Attention : le fichier semble écrit en UTF-16 sans marque d'ordre des "
                    "octets (un octet sur deux est nul), et sa lecture s'est arrêtée au premier "
                    "octet nul ; enregistrez-le en \"CSV UTF-8\" dans le tableur, ou en UTF-16 "
                    "avec une marque d'ordre des octets.\n",
                    {"utf16-without-mark"}},
        MistakeCase{"first measure column past the header",
                    "penguins-point-virgule.csv",
                    penguins,
                    {"-s", "5", "-m", "22", "-d", "."},
                    0,
                    "Attention : le tableau a 8 colonnes ; la première colonne des mesures (22) "
                    "n'existe pas.\nAttention : la colonne de l'espèce (5, « flipper_length_mm "
                    "») ne contient que des nombres.\n",
                    {"first-measure-column", "numeric-species"}},
        MistakeCase{"species column past the line",
                    "penguins-point-virgule.csv",
                    penguins,
                    {"-s", "9", "-m", "3", "-d", "."},
                    1,
                    "Erreur : Index de liste hors limites (8)\nligne 2 : la colonne 9 de l'espèce "
                    "est demandée, la ligne a 8 colonnes\n",
                    {}},
        MistakeCase{"empty line at the end",
                    "penguins-point-virgule.csv",
                    penguins + "\n",
                    {"-s", "1", "-m", "3", "-d", "."},
                    1,
                    "Erreur : Index de liste hors limites (0)\nligne 346 : ligne vide\n",
                    {}},
        MistakeCase{"lines of semicolons alone",
                    "penguins-point-virgule.csv",
                    penguins + ";;;;;;;\n;;;;;;;\n",
                    {"-s", "1", "-m", "3", "-d", "."},
                    0,
                    "Attention : 2 lignes n'ont pas d'espèce (première : ligne 346).\nAttention "
                    ": la colonne « sex » ne contient aucun nombre ; son minimum, son maximum et "
                    "sa moyenne restent vides dans le résumé.\n",
                    {"lines-without-species", "empty-column"}},
        MistakeCase{"species column of numbers",
                    "penguins-point-virgule.csv",
                    penguins,
                    {"-s", "3", "-m", "8", "-d", "."},
                    0,
                    "Attention : la colonne de l'espèce (3, « bill_length_mm ») ne contient que "
                    "des nombres.\n",
                    {"numeric-species"}}),
    testing::caseName<MistakeCase>);

} // namespace
} // namespace calvane
