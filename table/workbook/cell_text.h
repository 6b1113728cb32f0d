#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace calvane {

// The text that stands for a workbook's cell in the lines the engine parses.

// A numeric cell's stored value ("0.1", "3.2500000000000001E-2"): the double it stands for,
// in the shortest text that the cell parser reads back to that same double, with
// decimalSeparator (its UTF-8 bytes) in place of the point. Nothing for a value that is no
// number.
std::optional<std::string> numberCellText(std::string_view stored,
                                          std::string_view decimalSeparator);

// A date or time that a spreadsheet stores as a number of days since its epoch (30 December
// 1899, or 1 January 1904 when date1904): "2024-01-05", "2024-01-05 12:30:00", or "12:30:00"
// for a time alone, text that no cell parser takes for a number. Nothing for a stored value
// that is no number or no date.
std::optional<std::string> serialDateText(std::string_view stored, bool date1904);

// A boolean cell, as the spreadsheet shows it in French.
std::string booleanCellText(bool value);

// A text cell's characters on one line: a line break, which would end the line, is a space.
std::string oneLineText(std::string text);

} // namespace calvane
