#pragma once

#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace corvelane::testkit {

// The arguments of /usr/bin/env that run the command after them in an environment of nothing but
// `variables` (NAME=value) and this process's sanitizer options (every *SAN_OPTIONS): a sanitizer
// build started there keeps its suppressions and its way of reporting.
inline std::vector<std::string> emptiedEnvironment(const std::vector<std::string>& variables) {
    std::vector<std::string> arguments{"-i"};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const auto equals = text.find('=');
        if (equals != std::string_view::npos && text.substr(0, equals).ends_with("SAN_OPTIONS")) {
            arguments.emplace_back(text);
        }
    }
    arguments.insert(arguments.end(), variables.begin(), variables.end());
    return arguments;
}

} // namespace corvelane::testkit
