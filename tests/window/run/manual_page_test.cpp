// The desktop program's manual pages, French and English, quote the window as it is: its
// button, its messages, its boxes' start values and limits, the save dialog's first name.

#include "window/run/form_design.h"
#include "window/run/number_box.h"
#include "window/run/run_flow.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace calvane {
namespace {

namespace design = formDesign;

struct PageCase {
    std::string name;
    std::string page; // below docs/man/
    // How the page says that a box starts at a number, and its limits.
    std::string atStart;
    std::string limits;
};

class ManualPageTest : public ::testing::TestWithParam<PageCase> {};

std::string pageText(const std::string& page) {
    std::ifstream file(std::string(CALVANE_SOURCE_DIR) + "/docs/man/" + page);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The page wraps its lines where it likes, so a quoted text may go on on the next line, and
// keeps French punctuation on its line with no-break spaces (U+00A0) where the window has
// plain ones.
std::string unwrapped(const std::string& text) {
    std::string flat;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (text.compare(i, 2, "\xC2\xA0") == 0) {
            c = ' ';
            ++i;
        } else if (c == '\n' || c == '\t') {
            c = ' ';
        }
        if (c != ' ' || flat.empty() || flat.back() != ' ')
            flat += c;
    }
    return flat;
}

// A button's text as the page quotes it: without the & before the letter of its Alt key.
std::string withoutMnemonic(std::string text) {
    std::erase(text, '&');
    return text;
}

TEST_P(ManualPageTest, QuotesTheWindowAsItIs) {
    const std::string page = unwrapped(pageText(GetParam().page));
    ASSERT_FALSE(page.empty()) << GetParam().page;
    const std::string lowest = std::to_string(design::spinEdit1.limits.minValue);
    const std::string highest = std::to_string(design::spinEdit1.limits.maxValue);
    for (const std::string& text :
         {std::string(design::button1.text), withoutMnemonic(design::button2.text),
          std::string(savingNotice), std::string(successMessage), std::string(design::saveFileName),
          std::string(design::saveDefaultExtension),
          // The error box's first words, before its lone carriage return.
          errorMessage("").substr(0, errorMessage("").find(" \r")),
          std::to_string(design::spinEdit1.value) + GetParam().atStart,
          std::to_string(design::spinEdit2.value) + GetParam().atStart,
          GetParam().limits + lowest + " " + (GetParam().name == "French" ? "à " : "to ") +
              highest})
        EXPECT_NE(page.find(text), std::string::npos)
            << GetParam().page << " lacks « " << text << " »";
}

INSTANTIATE_TEST_SUITE_P(Pages, ManualPageTest,
                         ::testing::Values(PageCase{"French", "calvane.1.scd", " au départ", "de "},
                                           PageCase{"English", "en/calvane.1.scd", " at start",
                                                    "from "}),
                         testing::caseName<PageCase>);

} // namespace
} // namespace calvane
