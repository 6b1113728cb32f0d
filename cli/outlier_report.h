#pragma once

#include "table/outliers/suspicious_values.h"
#include "table/summary/table_summary.h"

#include <cstdint>
#include <string>
#include <vector>

namespace calvane {

// The suspicious values of a run as the reports show them.
struct ReportedOutlier {
    std::uint64_t line = 0; // 0 when the table, read from standard input, was not read again
    std::uint64_t column = 0;
    std::string columnName;
    std::string species;
    double value = 0;
    double fence = 0;
    bool farOut = false;
    // value and fence as the summary writes its numbers.
    std::string valueText;
    std::string fenceText;
};

struct OutlierReport {
    std::vector<ReportedOutlier> listed; // the farthest first
    std::uint64_t others = 0;            // beyond those listed
    std::uint64_t farCount = 0;          // of all, far out
    std::uint64_t count() const { return listed.size() + others; }
};

OutlierReport outlierReport(const TableSummary& summary, const SuspiciousValues& values);

// The one sentence that tells of them on standard error: "Attention : …".
std::string outliersWarning(const OutlierReport& report);

} // namespace calvane
