#pragma once

#include "Foundation/Geometry.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace corvelane {

// The self-test's report: one marked line per check, in the order they were made.
class SelfTestReport {
public:
    // Appends "✓ text" when passed, else "✗ text" and counts a failure.
    void step(bool passed, const std::string& text);

    const std::vector<std::string>& lines() const { return lines_; }
    int failed() const { return failed_; }
    int passed() const { return static_cast<int>(lines_.size()) - failed_; }
    // The lines, a blank line, "<P> passed, <F> failed" and a final line feed.
    std::string text() const;

    // Test seam: the check with this number (the first is 1) records the opposite of what it
    // found, in every report, until called again with nullopt.
    static void breakStepForTesting(std::optional<std::size_t> number);

private:
    std::vector<std::string> lines_;
    int failed_ = 0;
};

// Whether the dropdown's laid-out size is plausible: at least 340 wide, taller than 300 and
// shorter than 1100.
bool dropdownFits(base::Size size);

} // namespace corvelane
