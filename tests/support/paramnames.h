// SPDX-License-Identifier: MIT
// Names for the cases of parameterised tests: readable, valid for GoogleTest and the same in
// every build (never the byte dump GoogleTest falls back on for a struct).
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

namespace vx::test {

// A label as part of a test name: ASCII letters and digits are kept, every other byte becomes
// '_' (so " 5" reads "_5" and "8:30" reads "8_30"); an empty label reads "Empty".
inline std::string ParamLabel(std::string_view label) {
    if (label.empty()) return "Empty";
    std::string name(label);
    for (char& ch : name) {
        const bool alnum = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
        if (!alnum) ch = '_';
    }
    return name;
}

// ParamLabel(label) for the case at `index`, made unique within its instantiation: a name met
// before gets "_<index>" appended. GoogleTest names the cases of one instantiation one after the
// other from index 0, so the names met since the last index 0 are those of this instantiation;
// the result depends only on the table, never on the build.
inline std::string UniqueParamName(std::string_view label, std::size_t index) {
    static std::set<std::string> taken;
    if (index == 0) taken.clear();
    std::string name = ParamLabel(label);
    if (!taken.insert(name).second) {
        name += '_' + std::to_string(index);
        while (!taken.insert(name).second)
            name += '_';
    }
    return name;
}

// The name generator (fourth argument of INSTANTIATE_TEST_SUITE_P) that names each case by the
// label `label(case)` gives, e.g. ParamNames([](const Int16Case& c) { return c.text; }).
template <typename Label> auto ParamNames(Label label) {
    return [label](const auto& info) { return UniqueParamName(std::string(label(info.param)), info.index); };
}

} // namespace vx::test
