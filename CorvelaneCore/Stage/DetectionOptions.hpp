#pragma once

#include <string>
#include <vector>

namespace corvelane {

// What counts as sharing or recording the screen.
struct DetectionOptions {
    bool watchCalls = true;
    bool watchBrowsers = true;
    bool watchSystemRecording = true;
    bool watchTallowin = true;
    bool treatCallsAsSharing = false;
    std::vector<std::string> startWhenOpen;

    friend bool operator==(const DetectionOptions&, const DetectionOptions&) = default;
};

} // namespace corvelane
