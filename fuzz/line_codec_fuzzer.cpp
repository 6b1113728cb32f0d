// The line codec on any bytes.
//
// Reading: ParseCSVLine gives exactly the fields that the reading rules give when they are
// followed one character at a time (readByTheRules below), and LineSplitter, told to stop after
// n fields, gives the first n of them.
//
// Round trip: for every list of fields F, ParseCSVLine(EncodeCSVLine(F)) is F with each field
// trimmed, with two exceptions and no others:
//   - a list of one empty field is written as the empty line, which reads as no fields;
//   - a field made only of quotation marks, n of them, is written as 2n + 2 marks, which read
//     as n + 1 pairs, so it comes back with one mark more.
// Fields may hold anything, line breaks included: the codec works on one line at a time and
// gives no meaning to them. The input is cut into fields at the byte FF.
#include "table/core/field_list.h"
#include "table/parse/line_codec.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using calvane::FieldList;

std::string trimmed(const std::string& text) {
    return std::string(calvane::trimText(text));
}

FieldList readByTheRules(const std::string& line) {
    FieldList fields;
    std::string current;
    bool inQuotes = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            if (i + 1 < line.size() && line[i + 1] == '"') {
                current += '"';
                ++i;
            } else {
                inQuotes = !inQuotes;
            }
        } else if (line[i] == ';' && !inQuotes) {
            fields.push_back(trimmed(current));
            current.clear();
        } else {
            current += line[i];
        }
    }
    if (!current.empty() || (!line.empty() && line.back() == ';'))
        fields.push_back(trimmed(current));
    return fields;
}

bool onlyQuotationMarks(const std::string& field) {
    return !field.empty() && field.find_first_not_of('"') == std::string::npos;
}

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const auto limit = provider.ConsumeIntegralInRange<std::size_t>(0, 8);
    const std::string bytes = provider.ConsumeRemainingBytesAsString();

    FieldList parsed;
    calvane::ParseCSVLine(bytes, parsed);
    check(parsed == readByTheRules(bytes));

    calvane::LineSplitter splitter;
    splitter.split(bytes, limit);
    check(splitter.fields().size() == std::min(limit, parsed.size()));
    for (std::size_t i = 0; i < splitter.fields().size(); ++i)
        check(splitter.fields()[i] == parsed[i]);

    FieldList fields;
    std::size_t start = 0;
    for (std::size_t cut; (cut = bytes.find('\xFF', start)) != std::string::npos; start = cut + 1)
        fields.push_back(bytes.substr(start, cut - start));
    fields.push_back(bytes.substr(start));

    FieldList expected;
    for (const std::string& field : fields)
        expected.push_back(onlyQuotationMarks(field) ? field + '"' : trimmed(field));
    if (fields.size() == 1 && fields[0].empty())
        expected.clear();
    FieldList roundTrip;
    calvane::ParseCSVLine(calvane::EncodeCSVLine(fields), roundTrip);
    check(roundTrip == expected);
    return 0;
}
