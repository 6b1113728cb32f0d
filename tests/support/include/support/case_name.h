#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace calvane::testing {

// Test names from cases that carry a readable name.
template <typename Case> std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// A test name spelled from a short text, for cases whose text is what they are about: letters
// and digits as they are, every other byte by name ("-3,5" gives Minus_3_Comma_5, "" gives
// Empty), and a run of four or more of one byte by its count (400x0), so the name stays short.
std::string spelledName(std::string_view text);

} // namespace calvane::testing
