/*
 * Checks that the title is the last part of the program's path up to its first full stop, with the
 * first letter kept and the others in lower case, also when a letter takes several bytes.
 */
#include "window/run/application_title.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TitleCase {
    std::string name;
    std::string path;
    std::string title;
};

class ApplicationTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(ApplicationTitle, ComesFromTheProgramFilesName) {
    EXPECT_EQ(calvane::titleFromProgramPath(GetParam().path), GetParam().title);
}

// "CALVANE.Bin.old" is cut to "CALVANE" and becomes "Calvane"; the full stop in the folder "x.y"
// has no effect.
INSTANTIATE_TEST_SUITE_P(
    Paths, ApplicationTitle,
    ::testing::Values(TitleCase{"InstalledProgram", "/usr/bin/calvane", "calvane"},
                      TitleCase{"FirstLetterKeptExtensionDropped", "Project1.exe", "Project1"},
                      TitleCase{"RestLowerCaseCutAtTheFirstPeriod", "/opt/x.y/CALVANE.Bin.old",
                                "Calvane"},
                      TitleCase{"AccentedLetters", "/opt/ÉTUDE", "Étude"},
                      TitleCase{"FirstLetterOfFourBytes", "/opt/𝐀BC", "𝐀bc"},
                      TitleCase{"NameStartingWithAPeriod", "/opt/.calvane", ""},
                      TitleCase{"NoName", "", ""}),
    calvane::testing::caseName<TitleCase>);

} // namespace
