#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace calvane {

// A failure of a run: the message is the French text shown to the user, in UTF-8, and the
// details, if any, the lines that follow it: where in the file, and what the file seemed to be.
class TableError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
    TableError(const std::string& message, std::vector<std::string> details)
        : std::runtime_error(message), m_details(std::move(details)) {}

    const std::vector<std::string>& details() const { return m_details; }
    // The message, then each detail, one a line, broken with a line feed.
    std::string fullText() const;

  private:
    std::vector<std::string> m_details;
};

// The texts of every failure the engine reports. Paths are shown as given (pass fullPath()),
// through shownText().
std::string cannotOpenFileMessage(const std::string& path, int errorNumber);
// The same text for a read that failed once the file was open, with the C runtime's error
// number (errno).
std::string cannotReadFileMessage(const std::string& path, int runtimeErrorNumber);
std::string noUnicodeMappingMessage();
std::string listIndexOutOfBoundsMessage(std::int64_t index);
// The same for a 1-based column number with no field in the list: the index shown is the
// number − 1, also for the smallest number, whose index no std::int64_t holds.
std::string columnOutOfBoundsMessage(std::int64_t columnNumber);
// The line that follows columnOutOfBoundsMessage for a data line without the species field:
// where it is (1-based file line, the header being line 1) and how many fields it has.
// groupingColumn: the column is one of several that the lines are grouped by.
std::string missingSpeciesFieldMessage(std::uint64_t line, std::int64_t speciesColumn,
                                       std::uint64_t lineFields, bool groupingColumn = false);
// A spreadsheet's workbook given for a table; extensions: those its kind of file bears.
std::string workbookMessage(const std::string& path, std::string_view extensions);
std::string outOfMemoryMessage();
std::string cannotCreateFileMessage(const std::string& path, int errorNumber);
std::string writeErrorMessage();
// A write to a file that failed, with the file and the system's reason: « Erreur d'écriture dans
// le flux du fichier "PATH". No space left on device ».
std::string writeErrorMessage(const std::string& path, int errorNumber);
// The same for the standard output, which may be no file (a pipe, a terminal).
std::string standardOutputWriteErrorMessage(int errorNumber);
// No whole copy of the old content of a file written in place can be made: its folder takes no
// new file, and the temporary folder takes none either (it may not exist).
std::string noRoomForOldContentMessage(const std::string& path, int folderError,
                                       const std::string& temporaryFolder, int temporaryError);
// Said once when the file to overwrite is locked by another program, before waiting for it.
std::string waitingForLockMessage(const std::string& path);
std::string fileShortenedMessage(const std::string& path);
std::string sameFileAsInputMessage(const std::string& path);
std::string noPipeReaderMessage(const std::string& path);
// A write in place that failed (errorNumber) and whose old content could not be put back.
std::string oldContentKeptMessage(const std::string& path, int errorNumber,
                                  const std::string& backupPath);

// The system's description of an error number in the user's language, without the trailing
// blanks, line breaks and periods some systems add.
std::string systemErrorText(int errorNumber);
// The same for an error number of the C runtime (errno). It is the system's own on POSIX; on
// Windows the runtime numbers its errors apart from the system's codes that systemErrorText
// takes, and the same number stands for another error there.
std::string runtimeErrorText(int errorNumber);

// A text from outside (a path, an argument) as a message shows it, on one line and readable:
// a backslash becomes \\ (except on Windows, where it separates the folders of a path), a
// line feed \n, a carriage return \r, a tab \t, any other C0 control
// character, DEL and every byte that is not part of UTF-8 \xHH, and the C1 control characters
// and the line and paragraph separators (U+2028, U+2029) \uHHHH. Everything else is kept.
std::string shownText(std::string_view text);

// The path as the user would read it in full: absolute, with "." and ".." resolved.
std::string fullPath(const std::string& path);

} // namespace calvane
