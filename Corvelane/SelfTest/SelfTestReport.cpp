/*
 * Collects the self-test's marked lines and failure count, with a process-wide step number that
 * flips one check's outcome for testing. step compares that number with the 1-based index of the
 * line about to be added; for example, number 3 inverts the third check. text joins the lines and
 * appends the tally.
 */
#include "Corvelane/SelfTest/SelfTestReport.hpp"

namespace corvelane {

namespace {

std::optional<std::size_t>& brokenStep() {
    static std::optional<std::size_t> number;
    return number;
}

} // namespace

void SelfTestReport::step(bool passed, const std::string& text) {
    if (brokenStep() == lines_.size() + 1) {
        passed = !passed;
    }
    lines_.push_back((passed ? "✓ " : "✗ ") + text);
    if (!passed) {
        ++failed_;
    }
}

std::string SelfTestReport::text() const {
    std::string out;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        out += (i == 0 ? "" : "\n") + lines_[i];
    }
    out += "\n\n" + std::to_string(passed()) + " passed, " + std::to_string(failed_) + " failed\n";
    return out;
}

void SelfTestReport::breakStepForTesting(std::optional<std::size_t> number) {
    brokenStep() = number;
}

bool dropdownFits(base::Size size) {
    return size.width >= 340 && size.height > 300 && size.height < 1100;
}

} // namespace corvelane
