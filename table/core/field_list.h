#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace calvane {

// The fields of one line, the lines of a file or the lines of the summary, in order.
// Texts are UTF-8.
using FieldList = std::vector<std::string>;

} // namespace calvane
