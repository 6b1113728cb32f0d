#include "table/core/field_list.h"
#include "table/core/run_cancelled.h"
#include "table/core/table_error.h"
#include "table/core/wide_text.h"
#include "table/process_csv_file.h"
#include "table/save/summary_file.h"
#include "table/species/species_key.h"
#include "table/summary/summary_file_bytes.h"
#include "table/table_options.h"
#include "table/text/code_page.h"

#include "support/case_name.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "support/standard_input.h"
#include "support/table_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace calvane {
namespace {

namespace fs = std::filesystem;

// WideCharToMultiByte and MultiByteToWideChar, with the system's best fit and default character.
struct CodePageCase {
    std::string name;
    std::string utf8;
    CodePage codePage;
    std::string bytes;
};

class SystemCodePageTest : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(SystemCodePageTest, EncodesAsTheSystemDoes) {
    EXPECT_EQ(encodeToCodePage(GetParam().utf8, GetParam().codePage), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, SystemCodePageTest,
    ::testing::Values(
        CodePageCase{"EuroSignIn1252", "\u20AC", CodePage::Windows1252, "\x80"},
        CodePageCase{"FullWidthLetterBestFitsIn1252", "\uFF21", CodePage::Windows1252, "A"},
        CodePageCase{"ZeroWidthSpaceIsTheDefaultCharacter", "x\u200By", CodePage::Windows1252,
                     "x?y"},
        CodePageCase{"CyrillicIsTheDefaultCharacter", "\u0436", CodePage::Windows1252, "?"},
        // A lone surrogate read from UTF-16 input, kept in its three-byte form.
        CodePageCase{"LoneSurrogateInUtf8", "a\xED\xA0\x80", CodePage::Utf8, "a\xEF\xBF\xBD"}),
    testing::caseName<CodePageCase>);

TEST(SystemCodePage, DecodesEveryWindows1252ByteAndMalformedUtf8) {
    EXPECT_EQ(decodeFromCodePage("\x80\xE9\x9F", CodePage::Windows1252), "\u20AC\u00E9\u0178");
    EXPECT_EQ(decodeFromCodePage("a\xFF"
                                 "b",
                                 CodePage::Utf8),
              "a\uFFFD"
              "b");
}

// LCMapStringEx: one key for the spellings CompareStringEx with NORM_IGNORECASE takes as one.
TEST(SystemCaseTest, OneKeyForNamesThatDifferOnlyInCase) {
    const auto key = [](const std::string& name, bool turkic) {
        std::string out;
        speciesKey(name, turkic, out);
        return out;
    };
    EXPECT_EQ(key("épicea", false), key("ÉPICEA", false));
    EXPECT_EQ(key("Ωμέγα", false), key("ΩΜΈΓΑ", false));
    EXPECT_NE(key("épicea", false), key("epicea", false));
    // Lower case, not case folding: the final sigma stays itself, where ICU folds it to σ.
    EXPECT_NE(key("σοφος", false), key("ΣΟΦΟΣ", false));
    // The Turkish rules pair dotted and dotless i with their own capitals.
    EXPECT_EQ(key("Iğdır", true), key("ığdır", true));
    EXPECT_NE(key("Iğdır", false), key("ığdır", false));
    EXPECT_EQ(key("İzmir", true), key("izmir", true));
}

// FormatMessageW: the system's text for its error codes, without the final period; the path
// keeps its backslashes as they are.
TEST(SystemMessagesTest, MessagesCarryTheSystemsText) {
    const std::string text = systemErrorText(ERROR_FILE_NOT_FOUND);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '.');
    EXPECT_NE(text.back(), '\n');
    EXPECT_EQ(cannotOpenFileMessage("C:\\a.csv", ERROR_FILE_NOT_FOUND),
              "Impossible d'ouvrir le fichier \"C:\\a.csv\". " + text);
}

// The C runtime's error numbers are not the system's: each gets the system's text for what it
// stands for, or the runtime's own text where the system has no such code.
struct RuntimeErrorCase {
    std::string name;
    int runtime;
    DWORD system;
};

class RuntimeErrorTextTest : public ::testing::TestWithParam<RuntimeErrorCase> {};

TEST_P(RuntimeErrorTextTest, IsTheSystemsTextForTheSameError) {
    EXPECT_EQ(runtimeErrorText(GetParam().runtime),
              systemErrorText(static_cast<int>(GetParam().system)));
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, RuntimeErrorTextTest,
    ::testing::Values(RuntimeErrorCase{"NoSuchFile", ENOENT, ERROR_FILE_NOT_FOUND},
                      RuntimeErrorCase{"BadDescriptor", EBADF, ERROR_INVALID_HANDLE},
                      RuntimeErrorCase{"AccessDenied", EACCES, ERROR_ACCESS_DENIED},
                      RuntimeErrorCase{"InvalidArgument", EINVAL, ERROR_INVALID_PARAMETER},
                      RuntimeErrorCase{"DiskFull", ENOSPC, ERROR_DISK_FULL}),
    testing::caseName<RuntimeErrorCase>);

TEST(RuntimeErrorTextTest, TheRuntimesOwnTextWhereTheSystemHasNoCode) {
    // 11 is the system's "incorrect format" of a program.
    EXPECT_EQ(runtimeErrorText(EAGAIN), "Resource temporarily unavailable");
}

TEST(RuntimeErrorTextTest, AFailedReadGivesTheRuntimesReason) {
    const testing::ScratchFolder folder;
    const std::string file = folder / "table.csv";
    testing::writeBytes(file, testing::exampleTable);
    const int writeOnly = ::_open(file.c_str(), _O_WRONLY | _O_BINARY);
    ASSERT_GE(writeOnly, 0);
    FieldList summary{"earlier"};
    try {
        const testing::StandardInputFrom input(writeOnly);
        ProcessCSVFile("-", summary, testing::smallTableOptions());
        ADD_FAILURE() << "a descriptor open for writing was read";
    } catch (const TableError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Impossible d'ouvrir le fichier \"-\". " + systemErrorText(ERROR_INVALID_HANDLE));
    }
    ::_close(writeOnly);
    EXPECT_EQ(summary, FieldList{"earlier"});
}

// CreateFileW, ReplaceFileW and MoveFileExW with names outside any code page.
class SystemFilesTest : public testing::TableFixture {
  protected:
    // A file of the fixture's folder by its UTF-8 name, and that path as the engine takes it.
    fs::path widePath(const std::string& name) const {
        return path("x").parent_path() / wideText(name);
    }
    std::string utf8Path(const std::string& name) const {
        return utf8Text(widePath(name).wstring());
    }
    std::vector<std::string> folderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path("x").parent_path()))
            names.push_back(utf8Text(entry.path().filename().wstring()));
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(SystemFilesTest, ReadsAndWritesFilesWithAnyName) {
    const std::string name = "relevés-жук-\u4E2D.csv";
    testing::writeBytes(widePath(name), testing::exampleTable);
    FieldList summary;
    TableOptions options = testing::smallTableOptions();
    options.firstMeasureColumn = 4;
    ProcessCSVFile(utf8Path(name), summary, options);
    SaveToFile(SummaryFileBytes(summary, CodePage::Windows1252), utf8Path("résumé-жук.csv"));
    EXPECT_EQ(read(widePath("résumé-жук.csv")), testing::exampleSummary);
    EXPECT_EQ(folderNames(),
              (std::vector<std::string>{"relevés-жук-\u4E2D.csv", "résumé-жук.csv"}));
}

// The temporary name takes the start of a long target name, never half of a character.
TEST_F(SystemFilesTest, ALongNameIsNotCutInsideACharacter) {
    for (const std::string& name :
         {std::string(199, 'a') + "\U0001F426.csv", std::string(198, 'a') + "\U0001F426.csv"}) {
        SaveToFile(SummaryFileBytes({"Espece"}, CodePage::Windows1252), utf8Path(name));
        EXPECT_EQ(read(widePath(name)), "Espece\r\n") << name.size() << " bytes";
        EXPECT_EQ(folderNames(), std::vector<std::string>{name});
        fs::remove(widePath(name));
    }
}

TEST_F(SystemFilesTest, ReplacingKeepsTheTargetsAttributesAndLeavesNoTemporaryFile) {
    const fs::path target = write("out.csv", "earlier\r\n");
    ASSERT_TRUE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_HIDDEN));
    SaveToFile(SummaryFileBytes({"Espece"}, CodePage::Windows1252), utf8Path("out.csv"));
    EXPECT_EQ(read(target), "Espece\r\n");
    EXPECT_TRUE(::GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(folderNames(), std::vector<std::string>{"out.csv"});
}

TEST_F(SystemFilesTest, AReadOnlyTargetStaysAsItWas) {
    const fs::path target = write("out.csv", "earlier\r\n");
    ASSERT_TRUE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_THROW(
        SaveToFile(SummaryFileBytes({"Espece"}, CodePage::Windows1252), utf8Path("out.csv")),
        TableError);
    EXPECT_EQ(read(target), "earlier\r\n");
    EXPECT_EQ(folderNames(), std::vector<std::string>{"out.csv"});
    ::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Written in place, and the copy of the old content made first is gone once the file is whole.
TEST_F(SystemFilesTest, AFileWithOtherNamesIsWrittenInPlace) {
    const fs::path target = write("out.csv", "earlier and longer\r\n");
    ASSERT_TRUE(::CreateHardLinkW(path("other.csv").c_str(), target.c_str(), nullptr));
    SaveToFile(SummaryFileBytes({"Espece"}, CodePage::Windows1252), utf8Path("out.csv"));
    EXPECT_EQ(read(path("other.csv")), "Espece\r\n");
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"other.csv", "out.csv"}));
}

TEST_F(SystemFilesTest, AFileNamedThroughTheDeviceNamespaceIsWrittenInPlace) {
    const fs::path target = write("out.csv", "earlier and longer\r\n");
    SaveToFile(SummaryFileBytes({"Espece"}, CodePage::Windows1252),
               "\\\\.\\" + utf8Path("out.csv"));
    EXPECT_EQ(read(target), "Espece\r\n");
    EXPECT_EQ(folderNames(), std::vector<std::string>{"out.csv"});
}

TEST_F(SystemFilesTest, AMissingFolderIsReportedWithTheSystemsText) {
    const std::string missing = utf8Path("nowhere") + "\\out.csv";
    try {
        SaveToFile(SummaryFileBytes({"Espece"}, CodePage::Windows1252), missing);
        FAIL() << "no error";
    } catch (const TableError& error) {
        EXPECT_EQ(std::string(error.what()),
                  cannotCreateFileMessage(missing, ERROR_PATH_NOT_FOUND));
    }
}

// A save cancelled before it writes anything leaves every kind of target as it was, with
// nothing beside it: the new file is not made, the replaced one is not replaced, and the one
// written in place gets its old content back.
struct CancelledSaveCase {
    std::string name;
    // The target's old content; none when there is no file yet.
    std::optional<std::string> earlier;
    bool otherName;
    bool throughDeviceNamespace;
};

class CancelledSaveTest : public SystemFilesTest,
                          public ::testing::WithParamInterface<CancelledSaveCase> {};

TEST_P(CancelledSaveTest, LeavesTheOldFileAsItWas) {
    const CancelledSaveCase& cancelled = GetParam();
    std::vector<std::string> names;
    if (cancelled.earlier) {
        write("out.csv", *cancelled.earlier);
        names.push_back("out.csv");
    }
    if (cancelled.otherName) {
        ASSERT_TRUE(::CreateHardLinkW(path("other.csv").c_str(), path("out.csv").c_str(), nullptr));
        names.insert(names.begin(), "other.csv");
    }
    const std::atomic<bool> cancel = true;
    SaveRules rules;
    rules.cancel = &cancel;
    const std::string target =
        (cancelled.throughDeviceNamespace ? "\\\\.\\" : "") + utf8Path("out.csv");
    EXPECT_THROW(SaveToFile(SummaryFileBytes({"Espece"}, CodePage::Windows1252), target, rules),
                 RunCancelled);
    EXPECT_EQ(folderNames(), names);
    if (cancelled.earlier) {
        EXPECT_EQ(read(path("out.csv")), *cancelled.earlier);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, CancelledSaveTest,
    ::testing::Values(CancelledSaveCase{"NewFile", std::nullopt, false, false},
                      CancelledSaveCase{"ReplacedFile", "earlier\r\n", false, false},
                      CancelledSaveCase{"FileWithOtherNames", "earlier and longer\r\n", true,
                                        false},
                      CancelledSaveCase{"ThroughTheDeviceNamespace", "earlier\r\n", false, true}),
    testing::caseName<CancelledSaveCase>);

// A named pipe of this process, which holds little; unless the test reads its server's end,
// nobody reads it.
class UnreadPipe {
  public:
    UnreadPipe()
        : m_name(L"\\\\.\\pipe\\calvane-unread-" + std::to_wstring(::GetCurrentProcessId())),
          m_server(::CreateNamedPipeW(m_name.c_str(), PIPE_ACCESS_INBOUND,
                                      PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr)) {}
    ~UnreadPipe() { ::CloseHandle(m_server); }
    UnreadPipe(const UnreadPipe&) = delete;
    UnreadPipe& operator=(const UnreadPipe&) = delete;

    bool valid() const { return m_server != INVALID_HANDLE_VALUE; }
    std::string name() const { return utf8Text(m_name); }
    HANDLE server() const { return m_server; }

  private:
    std::wstring m_name;
    HANDLE m_server;
};

// The overlapped writes of a device give a reader that reads every byte, in order.
TEST(DeviceSave, APipesReaderGetsTheWholeSummary) {
    const UnreadPipe pipe;
    ASSERT_TRUE(pipe.valid());
    const FieldList lines(20'000, std::string(100, 'a'));
    std::string got;
    std::thread reader([&] {
        char block[4096];
        DWORD read = 0;
        // Until the save opens the pipe, a read would fail at once.
        ::ConnectNamedPipe(pipe.server(), nullptr);
        while (::ReadFile(pipe.server(), block, sizeof block, &read, nullptr) && read > 0)
            got.append(block, read);
    });
    SaveToFile(SummaryFileBytes(lines, CodePage::Windows1252), pipe.name());
    reader.join();
    std::string expected;
    for (const std::string& line : lines)
        expected += line + "\r\n";
    EXPECT_EQ(got, expected);
}

// A pipe whose reader never reads: the write waits, and the cancel stops it.
TEST(CancelledSave, StopsAWriteToAPipeThatNobodyReads) {
    const UnreadPipe pipe;
    ASSERT_TRUE(pipe.valid());
    // Far more than the pipe holds.
    const FieldList lines(20'000, std::string(100, 'a'));
    std::atomic<bool> cancel = false;
    SaveRules rules;
    rules.cancel = &cancel;
    std::thread canceller([&cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancel = true;
    });
    EXPECT_THROW(SaveToFile(SummaryFileBytes(lines, CodePage::Windows1252), pipe.name(), rules),
                 RunCancelled);
    canceller.join();
}

} // namespace
} // namespace calvane
