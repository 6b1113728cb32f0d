#include "cli/cli.h"

#include "../table/table_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <sstream>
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
        TableOptions defaults;
        defaults.decimalSeparator = U'.';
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
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(read(output), exampleSummary);
}

TEST_F(CliTest, ShortRunsShowNoProgressOnATerminal) {
    const std::string input = write("in.csv", exampleTable).string();
    for (const auto& quiet : {std::vector<std::string>{}, std::vector<std::string>{"-q"}}) {
        std::vector<std::string> args = quiet;
        args.insert(args.end(), {"-s", "2", "-m", "4", "-d", ",", input});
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
    EXPECT_EQ(result.out, "\xEF\xBB\xBF" + exampleSummary);
    EXPECT_EQ(result.err, "");
}

TEST_F(CliTest, TakesTheDecimalSeparatorFromTheUsersLocale) {
    const std::string input = write("in.csv", "h;e;m\r\n1;A;2.5\r\n2;A;2,5\r\n").string();
    const CliResult result = run({"-s2", "-m3", input});
    EXPECT_EQ(result.out, "Espece;m\r\n\"A (Minimum)\";2.5\r\n\"A (Maximum)\";2.5\r\n"
                          "\"A (Moyenne)\";2.5\r\n");
}

TEST_F(CliTest, ReadsStandardInput) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    ASSERT_EQ(::write(pipeEnds[1], exampleTable.data(), exampleTable.size()),
              static_cast<ssize_t>(exampleTable.size()));
    close(pipeEnds[1]);
    const int savedInput = dup(STDIN_FILENO);
    dup2(pipeEnds[0], STDIN_FILENO);
    close(pipeEnds[0]);
    const CliResult result = run({"-s", "2", "-m", "4", "-d", ",", "-"});
    dup2(savedInput, STDIN_FILENO);
    close(savedInput);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, exampleSummary);
}

TEST_F(CliTest, FailedRunsSayWhyAndWriteNothing) {
    const std::string input = write("in.csv", "h;e;m\r\n1;A;1\r\n\r\n").string();
    const std::string output = path("out.csv").string();
    const CliResult shortLine = run({"-s", "2", "-o", output, input});
    EXPECT_EQ(shortLine.status, 1);
    EXPECT_EQ(shortLine.out, "");
    EXPECT_EQ(shortLine.err, "Erreur : Index de liste hors limites (1)\n");
    EXPECT_FALSE(std::filesystem::exists(output));

    const std::string missing = path("missing.csv").string();
    const CliResult missingFile = run({missing});
    EXPECT_EQ(missingFile.status, 1);
    EXPECT_EQ(missingFile.out, "");
    EXPECT_EQ(missingFile.err, "Erreur : Impossible d'ouvrir le fichier \"" + missing +
                                   "\". No such file or directory\n");

    const std::string good = write("good.csv", exampleTable).string();
    const std::string unreachable = path("no-folder/out.csv").string();
    const CliResult cannotCreate = run({"-s", "2", "-m", "4", "-o", unreachable, good});
    EXPECT_EQ(cannotCreate.status, 1);
    EXPECT_EQ(cannotCreate.err, "Erreur : Impossible de créer le fichier \"" + unreachable +
                                    "\". No such file or directory\n");
}

TEST_F(CliTest, ReplacesAnExistingFileOnlyOnSuccess) {
    const std::string output = write("out.csv", "earlier results\r\n").string();
    std::filesystem::permissions(output, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_write |
                                             std::filesystem::perms::group_read);
    const std::string bad = write("bad.csv", "").string();
    EXPECT_EQ(run({"-o", output, bad}).status, 1);
    EXPECT_EQ(read(output), "earlier results\r\n");

    const std::string good = write("good.csv", exampleTable).string();
    EXPECT_EQ(run({"-s", "2", "-m", "4", "-d", ",", "-o", output, good}).status, 0);
    EXPECT_EQ(read(output), exampleSummary);
    EXPECT_EQ(std::filesystem::status(output).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path("")),
                            std::filesystem::directory_iterator()),
              3);
}

struct UsageCase {
    std::vector<std::string> args;
    std::string firstLine;
};

class UsageTest : public CliTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(UsageTest, ExplainsAndShowsTheUsage) {
    const CliResult result = run(GetParam().args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), GetParam().firstLine);
    EXPECT_NE(result.err.find("\nUsage : calvane-cli [options] ENTREE\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Mistakes, UsageTest,
    ::testing::Values(
        UsageCase{{}, "calvane-cli : aucun fichier d'entrée"},
        UsageCase{{"-x", "in.csv"}, "calvane-cli : option inconnue : « -x »"},
        UsageCase{{"in.csv", "-s"}, "calvane-cli : l'option -s attend une valeur"},
        UsageCase{{"-s", "0", "in.csv"},
                  "calvane-cli : valeur incorrecte pour -s : « 0 » (un nombre entier à partir de "
                  "1 est attendu)"},
        UsageCase{{"--first-measure-column=2x", "in.csv"},
                  "calvane-cli : valeur incorrecte pour --first-measure-column : « 2x » (un "
                  "nombre entier à partir de 1 est attendu)"},
        UsageCase{{"-d", ",,", "in.csv"},
                  "calvane-cli : valeur incorrecte pour -d : « ,, » (un seul caractère, ni "
                  "chiffre, ni signe, ni E, est attendu)"},
        UsageCase{{"-d", "5", "in.csv"},
                  "calvane-cli : valeur incorrecte pour -d : « 5 » (un seul caractère, ni "
                  "chiffre, ni signe, ni E, est attendu)"},
        UsageCase{{"-c", "1250", "in.csv"},
                  "calvane-cli : valeur incorrecte pour -c : « 1250 » (1252 ou 65001 est "
                  "attendu)"},
        UsageCase{{"a.csv", "b.csv"},
                  "calvane-cli : un seul fichier d'entrée est attendu : « "
                  "b.csv »"}));

TEST_F(CliTest, AnswersHelpAndVersion) {
    const CliResult help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.substr(0, help.out.find('\n')), "Usage : calvane-cli [options] ENTREE");
    for (const char* option :
         {"--species-column N", "--first-measure-column N", "--decimal-separator C",
          "--code-page CP", "--output FICHIER", "--quiet"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_EQ(help.err, "");
    const CliResult version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "calvane-cli 1.0.0\n");
}

} // namespace
} // namespace calvane
