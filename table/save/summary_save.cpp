/*
 * Saves a summary either straight through SaveToFile or, for a workbook, in two stages: a writer
 * builds the workbook in a scratch folder, then its bytes are streamed through the same
 * SaveToFile. The target is thus written by one routine whatever the format, and the scratch
 * folder goes when the save returns or throws.
 */
#include "table/save/summary_save.h"

#include "table/core/table_error.h"
#include "table/save/ods_summary.h"
#include "table/save/summary_format.h"
#include "table/save/workbook_limits.h"
#include "table/save/xlsx_summary.h"
#include "table/summary/summary_file_bytes.h"

#include <cerrno>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <random>
#include <string_view>
#include <system_error>
#include <vector>

namespace calvane {

namespace {

namespace fs = std::filesystem;

// A folder of the system's temporary folder that only this save uses and that goes with it.
class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string& shownPath) {
        std::error_code error;
        const fs::path temporary = fs::temp_directory_path(error);
        std::random_device random;
        // For a folder that already exists, create_directory returns false without an error, and
        // another random number is tried; a real error ends the loop at once.
        for (int attempt = 0; !error && attempt < 100; ++attempt) {
            const fs::path candidate = temporary / ("calvane-classeur-" + std::to_string(random()));
            if (fs::create_directory(candidate, error) && !error) {
                m_path = candidate;
                fs::permissions(m_path, fs::perms::owner_all, error);
                return;
            }
        }
        // No error at this point means that all 100 names were taken, which is reported as EEXIST.
        throw TableError(cannotCreateFileMessage(shownPath, error ? error.value() : EEXIST));
    }
    ~ScratchFolder() {
        // With an error code, a failed removal does not throw filesystem_error, which would end
        // the program if it left a destructor.
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& path() const { return m_path; }

  private:
    fs::path m_path;
};

// The bytes of a file, read a block at a time as they are written.
SummaryFileBytes fileBytes(const fs::path& file) {
    // The lambda holds its own copy of the path and opens the file when run, so the file must
    // still exist then.
    return SummaryFileBytes([file](const SummaryBlockSink& write) {
        std::ifstream in(file, std::ios::binary);
        std::vector<char> block(std::size_t{1} << 18);
        while (in) {
            // The last read usually falls short and sets the stream's fail state, yet gcount still
            // counts its bytes: 300000 bytes come as 262144, then 37856.
            in.read(block.data(), static_cast<std::streamsize>(block.size()));
            const auto read = static_cast<std::size_t>(in.gcount());
            if (read > 0 && !write(std::string_view(block.data(), read)))
                return false;
        }
        // A file that could not be opened skips the loop and ends here too, as a failure with a
        // reason in errno.
        if (!in.eof())
            errno = EIO;
        return in.eof();
    });
}

} // namespace

void saveSummary(TableSummary& summary, CodePage codePage, const std::string& path,
                 const SaveRules& rules) {
    const SummaryFormat format = summaryFormatOf(path);
    if (format == SummaryFormat::Csv) {
        SaveToFile(SummaryFileBytes(summary, codePage), path, rules);
        return;
    }
    const std::string shownPath = fullPath(path);
    // Checked before any scratch folder is made.
    if (!fitsInSheet(summary))
        throw TableError(tooLargeForSheetMessage(shownPath));
    // Must outlive the final SaveToFile, which reads the workbook from this folder.
    const ScratchFolder scratch(shownPath);
    const fs::path workbook = scratch.path() / "classeur";
    // The libraries take UTF-8 names, also on Windows.
    const std::u8string folder = scratch.path().u8string();
    const std::u8string file = workbook.u8string();
    const std::string folderName(folder.begin(), folder.end());
    const std::string fileName(file.begin(), file.end());
    if (format == SummaryFormat::Xlsx)
        writeXlsxSummary(summary, fileName, folderName, shownPath);
    else
        writeOdsSummary(summary, fileName, folderName, shownPath);
    SaveToFile(fileBytes(workbook), path, rules);
}

} // namespace calvane
