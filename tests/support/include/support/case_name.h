#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace calvane::testing {

// Test names from cases that carry a readable name.
template <typename Case> std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

} // namespace calvane::testing
