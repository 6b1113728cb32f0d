#pragma once

#include "table/text/code_page.h"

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

} // namespace calvane::testing
