// Saving a large summary from the Windows window: the save runs on a thread of its own; ending
// the session while it runs waits for it, so that the target is whole and nothing is left beside
// it; a save that cannot finish (a pipe that nobody reads) shows the progress dialog, and
// cancelling it or closing the window stops it.

#include "dialog_answerer.h"
#include "run_cases.h"

#include "table/core/wide_text.h"
#include "table/process_csv_file.h"
#include "table/save/file_identity.h"
#include "table/save/summary_file.h"
#include "table/summary/table_summary.h"
#include "table/table_options.h"
#include "table/text/code_page.h"
#include "window/run/format_settings.h"
#include "window/win32/form1.h"
#include "window/win32/progress_dialog.h"
#include "window/win32/spin_edit.h"
#include "window/win32/windows_run_front.h"

#include "support/case_name.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <string.h>
#include <windows.h>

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
using calvane::TProgressDialog;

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

class WindowsSaveTest : public ::testing::Test {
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

// Calls the action once, from the window's message loop, as soon as ready() holds.
class OnceReady {
  public:
    OnceReady(std::function<bool()> ready, std::function<void()> action)
        : m_ready(std::move(ready)), m_action(std::move(action)),
          m_timer(::SetTimer(nullptr, 0, 5, poll)) {
        current = this;
    }
    ~OnceReady() {
        ::KillTimer(nullptr, m_timer);
        current = nullptr;
    }
    OnceReady(const OnceReady&) = delete;
    OnceReady& operator=(const OnceReady&) = delete;

    bool acted = false;

  private:
    static void CALLBACK poll(HWND, UINT, UINT_PTR, DWORD) {
        if (current == nullptr || current->acted || !current->m_ready())
            return;
        current->acted = true;
        current->m_action();
    }

    static inline OnceReady* current = nullptr;
    std::function<bool()> m_ready;
    std::function<void()> m_action;
    UINT_PTR m_timer;
};

TEST_F(WindowsSaveTest, EndingTheSessionWaitsForTheSaveAndClosesTheWindow) {
    const HWND form = m_form->Handle;
    bool wholeOnReturn = false;
    const OnceReady watcher([&] { return savingInto(m_folder.path()); },
                            [&] {
                                ::SendMessageW(form, WM_QUERYENDSESSION, 0, 0);
                                ::SendMessageW(form, WM_ENDSESSION, TRUE, 0);
                                wholeOnReturn =
                                    !savingInto(m_folder.path()) && fs::exists(in(L"out.csv"));
                            });
    DialogAnswerer user({in(L"many.csv").wstring(), in(L"out.csv").wstring()});
    ::SendMessageW(m_form->Button1, BM_CLICK, 0, 0);

    ASSERT_TRUE(watcher.acted);
    EXPECT_TRUE(wholeOnReturn);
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

// A named pipe of this process that nobody reads, holding far less than the summary.
class UnreadPipe {
  public:
    UnreadPipe()
        : m_name(L"\\\\.\\pipe\\calvane-window-" + std::to_wstring(::GetCurrentProcessId())),
          m_server(::CreateNamedPipeW(m_name.c_str(), PIPE_ACCESS_INBOUND,
                                      PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr)) {}
    ~UnreadPipe() { ::CloseHandle(m_server); }
    UnreadPipe(const UnreadPipe&) = delete;
    UnreadPipe& operator=(const UnreadPipe&) = delete;

    const std::wstring& name() const { return m_name; }

  private:
    std::wstring m_name;
    HANDLE m_server;
};

HWND shownProgressDialog() {
    const HWND dialog = ::FindWindowW(L"TProgressDialog", nullptr);
    return dialog != nullptr && ::IsWindowVisible(dialog) ? dialog : nullptr;
}

// What stops a save that cannot finish, once its dialog is up: the save ends as cancelled, with
// no box, and the window takes input again (or closes, when it was closed, once the run ends).
struct CancelCase {
    std::string name;
    std::function<void(HWND form, HWND dialog)> cancel;
};

class WindowsSaveCancel : public WindowsSaveTest,
                          public ::testing::WithParamInterface<CancelCase> {};

TEST_P(WindowsSaveCancel, StopsASaveThatCannotFinish) {
    const UnreadPipe pipe;
    const HWND form = m_form->Handle;
    std::wstring caption, label, button;
    bool formEnabled = true;
    const OnceReady watcher([] { return shownProgressDialog() != nullptr; },
                            [&] {
                                const HWND dialog = shownProgressDialog();
                                caption = textOf(dialog);
                                label = textOf(::GetDlgItem(dialog, TProgressDialog::labelId));
                                button = textOf(::GetDlgItem(dialog, TProgressDialog::cancelId));
                                formEnabled = ::IsWindowEnabled(form) != FALSE;
                                GetParam().cancel(form, dialog);
                            });
    // The system's save dialog takes no pipe's name: the run's save step is given it.
    calvane::TableOptions options = calvane::FormatSettings;
    options.speciesColumn = 2;
    options.firstMeasureColumn = 4;
    calvane::TableSummary summary =
        calvane::summariseCsvFile(calvane::utf8Text(in(L"many.csv").wstring()), options);
    calvane::WindowsRunFront front(*m_form);
    EXPECT_FALSE(front.saveSummary(summary, calvane::utf8Text(pipe.name()),
                                   calvane::CodePage::Windows1252, calvane::SaveRules{}));

    ASSERT_TRUE(watcher.acted);
    EXPECT_EQ(caption, L"Enregistrement en cours");
    EXPECT_EQ(label, L"Enregistrement de calvane-window-" +
                         std::to_wstring(::GetCurrentProcessId()) + L"\u2026");
    EXPECT_EQ(button, L"Annuler");
    EXPECT_FALSE(formEnabled);
    EXPECT_EQ(::FindWindowW(L"TProgressDialog", nullptr), nullptr);
    EXPECT_TRUE(::IsWindowEnabled(form));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WindowsSaveCancel,
    ::testing::Values(CancelCase{"AnnulerClicked",
                                 [](HWND, HWND dialog) {
                                     ::SendMessageW(::GetDlgItem(dialog, TProgressDialog::cancelId),
                                                    BM_CLICK, 0, 0);
                                 }},
                      CancelCase{"WindowClosed",
                                 [](HWND form, HWND) { ::PostMessageW(form, WM_CLOSE, 0, 0); }}),
    calvane::testing::caseName<CancelCase>);

} // namespace
