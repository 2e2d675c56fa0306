#include "Platform/UI/Environment.hpp"

#include <atomic>
#include <cstdlib>

namespace platform::ui {

namespace {
std::atomic<bool> reduceMotionSetting{false};
}

bool displayShouldReduceMotion() {
    return reduceMotionSetting.load();
}
void setDisplayShouldReduceMotion(bool reduce) {
    reduceMotionSetting.store(reduce);
}

bool isTestRunProcess() {
    const char* marker = std::getenv("CORVELANE_FLOWTEST");
    return marker && *marker;
}

} // namespace platform::ui
