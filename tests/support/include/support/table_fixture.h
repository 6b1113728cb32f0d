#pragma once

#include "table/core/field_list.h"
#include "table/run_audit.h"
#include "table/table_options.h"

#include "support/case_name.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace calvane::testing {

// Species column 2, measures from column 3, decimal comma: the shape of most test tables.
TableOptions smallTableOptions();

// A fresh folder for each test, removed afterwards, with helpers to write tables into it and
// run them through the engine and the real save path.
class TableFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path path(const std::string& name) const {
        return std::filesystem::path(m_folder->path()) / name;
    }
    std::filesystem::path write(const std::string& name, const std::string& bytes) const;
    static std::string read(const std::filesystem::path& file);

    // The summary file's bytes for a table, or "error: " and the message. audit, when given,
    // receives the run's audit.
    std::string summarise(const std::string& bytes, const TableOptions& options,
                          RunAudit* audit = nullptr) const;
    // The audit of a table that the run reads and saves without failing.
    RunAudit auditOf(const std::string& bytes,
                     const TableOptions& options = smallTableOptions()) const;

  private:
    std::optional<ScratchFolder> m_folder;
};

// A small table with its summary: species column 2, first measure column 4, the decimal
// comma, code page 1252.
extern const std::string exampleTable;
extern const std::string exampleSummary;

// The summary, with every statistic (calvane-cli --stats all), of the windows' run tests' table
// of one species in two measures: Pinus, Longueur 5,1 and 4,9, Largeur aile 2 and an empty cell.
// The values come from an exact computation; the standard deviation of a single number is none.
std::string pinusDetailedSummary();

// The system's texts for a file that is not there, a folder opened as a file and a missing
// folder: strerror's under the C locale on Linux, FormatMessageW's on Windows (which refuses a
// folder with "access denied").
std::string noSuchFileText();
std::string folderAsFileText();
std::string noSuchFolderText();

// Every field of an audit, one per line, so that two audits compare with a readable difference.
std::string auditText(const RunAudit& audit);

} // namespace calvane::testing
