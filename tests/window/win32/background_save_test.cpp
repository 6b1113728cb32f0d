// Saving a large summary from the Windows window: the save runs on a thread of its own, and
// closing the window or ending the session while it runs waits for it, so that the target is
// whole and nothing is left beside it.

#include "dialog_answerer.h"
#include "run_cases.h"

#include "table/table_options.h"
#include "window/run/format_settings.h"
#include "window/win32/form1.h"
#include "window/win32/spin_edit.h"

#include "support/case_name.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Some hundreds of thousands of species, whose summary takes a while to write.
constexpr int speciesCount = 300'000;

std::string manySpeciesTable() {
    std::string table = "Id;Taxon;Lieu;Longueur\r\n";
    for (int species = 0; species < speciesCount; ++species)
        table += "1;S" + std::to_string(species) + ";A;4\r\n";
    return table;
}

std::string manySpeciesSummary() {
    std::string summary = "Espece;Longueur\r\n";
    for (int species = 0; species < speciesCount; ++species)
        for (const char* row : {" (Minimum)", " (Maximum)", " (Moyenne)"})
            summary += "\"S" + std::to_string(species) + row + "\";4\r\n";
    return summary;
}

// Whether the save's temporary file is in the folder: hidden, named after the target.
bool savingInto(const fs::path& folder) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().filename().wstring().starts_with(L".out.csv."))
            return true;
    return false;
}

struct EndingCase {
    std::string name;
    std::function<void(HWND)> end;
    // Whether the window waits for the save before the message returns.
    bool savedBeforeReturning;
};

class WindowsSaveEnding : public ::testing::TestWithParam<EndingCase> {
  protected:
    static void SetUpTestSuite() { table = new std::string(manySpeciesTable()); }
    static void TearDownTestSuite() {
        delete table;
        table = nullptr;
    }
    void SetUp() override {
        calvane::FormatSettings.decimalSeparator = U',';
        calvane::testing::writeBytes(in(L"many.csv"), *table);
        m_form = std::make_unique<TForm1>();
        m_form->SpinEdit1->setText(L"2");
        m_form->SpinEdit2->setText(L"4");
        m_form->Show(SW_SHOWNORMAL);
    }

    fs::path in(const wchar_t* name) const { return fs::path(m_folder.path()) / name; }

    static inline std::string* table = nullptr;
    const calvane::testing::ScratchFolder m_folder;
    std::unique_ptr<TForm1> m_form;
};

// Calls the action once, from the window's message loop, as soon as the save's temporary file
// is there.
class OnceSaving {
  public:
    OnceSaving(fs::path folder, std::function<void()> action)
        : m_folder(std::move(folder)), m_action(std::move(action)),
          m_timer(::SetTimer(nullptr, 0, 5, poll)) {
        current = this;
    }
    ~OnceSaving() {
        ::KillTimer(nullptr, m_timer);
        current = nullptr;
    }
    OnceSaving(const OnceSaving&) = delete;
    OnceSaving& operator=(const OnceSaving&) = delete;

    bool acted = false;

  private:
    static void CALLBACK poll(HWND, UINT, UINT_PTR, DWORD) {
        if (current == nullptr || current->acted || !savingInto(current->m_folder))
            return;
        current->acted = true;
        current->m_action();
    }

    static inline OnceSaving* current = nullptr;
    fs::path m_folder;
    std::function<void()> m_action;
    UINT_PTR m_timer;
};

TEST_P(WindowsSaveEnding, WaitsForTheSaveAndClosesTheWindow) {
    const EndingCase& ending = GetParam();
    const HWND form = m_form->Handle;
    std::atomic<bool> answeredWhileSaving = false;
    bool wholeOnReturn = false;
    std::thread asker;
    const OnceSaving watcher(m_folder.path(), [&] {
        // A message from another thread is answered at once while the engine writes.
        asker = std::thread([&] {
            DWORD_PTR result = 0;
            answeredWhileSaving =
                ::SendMessageTimeoutW(form, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result) != 0 &&
                savingInto(m_folder.path());
        });
        ending.end(form);
        wholeOnReturn = !savingInto(m_folder.path()) && fs::exists(in(L"out.csv"));
    });
    DialogAnswerer user({in(L"many.csv").wstring(), in(L"out.csv").wstring()});
    ::SendMessageW(m_form->Button1, BM_CLICK, 0, 0);
    if (asker.joinable())
        asker.join();

    ASSERT_TRUE(watcher.acted);
    // The session's end is answered once the save is done; a closed window goes on answering
    // while it waits.
    if (ending.savedBeforeReturning) {
        EXPECT_TRUE(wholeOnReturn);
    } else {
        EXPECT_TRUE(answeredWhileSaving);
    }
    EXPECT_EQ(user.seen, (std::vector<std::string>{
                             "OpenDialog1", calvane::testing::savingNoticeText, "SaveDialog1"}));
    EXPECT_EQ(calvane::testing::readBytes(in(L"out.csv")), manySpeciesSummary());
    EXPECT_EQ(calvane::testing::ScratchFolder::namesIn(m_folder.path()),
              (std::vector<std::string>{"many.csv", "out.csv"}));
    EXPECT_FALSE(::IsWindow(form));
    MSG quit{};
    ASSERT_TRUE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WindowsSaveEnding,
    ::testing::Values(EndingCase{"WindowClosed",
                                 [](HWND form) { ::PostMessageW(form, WM_CLOSE, 0, 0); }, false},
                      EndingCase{"SessionEnded",
                                 [](HWND form) {
                                     ::SendMessageW(form, WM_QUERYENDSESSION, 0, 0);
                                     ::SendMessageW(form, WM_ENDSESSION, TRUE, 0);
                                 },
                                 true}),
    calvane::testing::caseName<EndingCase>);

} // namespace
