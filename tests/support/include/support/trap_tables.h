#pragma once

#include "table/run_audit.h"
#include "table/statistics/statistic.h"
#include "table/text/code_page.h"

#include "support/table_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace calvane::testing {

// Small tables that each set one of the traps a successful run warns of, or come near one
// without setting it, with what each front end says of them: species in column 2, measures
// from column 4, the decimal comma. calvane-cli reads a table in the code page given; the
// window always reads and writes Windows-1252.
struct TrapTable {
    std::string name;
    std::string bytes;
    CodePage codePage;
    // The warnings, one sentence a line without its line break; empty for none.
    std::string commandLine; // as calvane-cli writes them on standard error
    std::string window;      // as the window's last box shows them
};

const std::vector<TrapTable>& trapTables();

// A table whose warnings calvane-cli and the window advise on each in their own way (the
// encoding, the decimal separator in two columns), with an empty column among them: species in
// column 2, measures from column 3.
extern const std::string adviceTable;

// How a front end words a warning.
using Wording = std::string (*)(const AuditWarning&);

// The warnings of an audit, in order, as a front end words them.
std::vector<std::string> wordedWarnings(const RunAudit& audit, Wording wording);

// A table that sets one trap when read in a code page, and the one sentence a front end says of
// it: species in column 2, measures from column 3.
struct SentenceCase {
    std::string name;
    std::string bytes;
    CodePage codePage;
    std::string message;
    std::vector<Statistic> statistics = defaultStatistics(); // the summary's rows
};

class SentenceFixture : public TableFixture, public ::testing::WithParamInterface<SentenceCase> {
  protected:
    // The case's table read, and its warnings worded.
    std::vector<std::string> sentences(Wording wording) const;
};

} // namespace calvane::testing
