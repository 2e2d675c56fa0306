/*
 * Holds the process-wide reduce-motion and test-run flags in atomics, so any thread can read or
 * set them; both start false.
 */
#include "Platform/UI/Environment.hpp"

#include <atomic>

namespace platform::ui {

namespace {
std::atomic<bool> reduceMotionSetting{false};
std::atomic<bool> testRunSetting{false};
} // namespace

bool displayShouldReduceMotion() {
    return reduceMotionSetting.load();
}
void setDisplayShouldReduceMotion(bool reduce) {
    reduceMotionSetting.store(reduce);
}

bool isTestRun() {
    return testRunSetting.load();
}
void setTestRun(bool testRun) {
    testRunSetting.store(testRun);
}

} // namespace platform::ui
