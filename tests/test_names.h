// Readable names for the rows of parameterised suites, so that test names and
// CTest's lines show the case instead of a dump of the row's bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace setcalc::testing {

// Names a row by its own `name` member.
struct NamedRow {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return info.param.name;
    }
};

// The row's index, then `text` with every character a test name cannot hold
// spelt out, so that rows named by their input stay unique and readable.
inline std::string rowName(std::size_t index, const std::string& text) {
    std::string name = std::to_string(index) + "_";
    for (const unsigned char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            name += static_cast<char>(c);
        } else if (c == '.') {
            name += "dot";
        } else if (c == '-') {
            name += "minus";
        } else if (c == '+') {
            name += "plus";
        } else if (c == ' ') {
            name += "_";
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "x%02X", c);
            name += hex;
        }
    }
    return name;
}

// Names a row by rowName of the text `describe` gives for it.
template <typename Describe>
auto TextName(Describe describe) {
    return [describe](const auto& info) { return rowName(info.index, describe(info.param)); };
}

}  // namespace setcalc::testing
