#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvelane::Shell {

struct Result {
    std::int32_t status = -1;
    std::string output;
    friend bool operator==(const Result&, const Result&) = default;
};

// Runs the executable at `path` with `arguments` (no shell), standard input and error on the null
// device, for at most `timeout` seconds. Gives the exit status (the signal's number when a signal
// ended it) and standard output as UTF-8 text with invalid bytes replaced. A failed start, a
// time-out or more than 1 MiB of output gives (-1, ""); such a tool is terminated and reaped
// before this returns.
Result run(const std::string& path, const std::vector<std::string>& arguments, double timeout);

} // namespace corvelane::Shell
