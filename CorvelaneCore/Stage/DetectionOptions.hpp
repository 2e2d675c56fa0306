/*
 * Holds the user's settings for which sources count as screen sharing or recording, with JSON
 * conversion that writes every field and then requires every field when reading. A
 * default-constructed value watches all four sources, does not treat calls as sharing, and lists
 * no apps in startWhenOpen.
 */
#pragma once

#include "CorvelaneCore/Effects/Vocabulary.hpp"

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

    // Compares all six fields, so a change to any one of them, including the order of
    // startWhenOpen, makes two values differ.
    friend bool operator==(const DetectionOptions&, const DetectionOptions&) = default;
};

template <class J>
void to_json(J& j, const DetectionOptions& options) {
    j = J::object();
    jsoncodec::put(j, "watchCalls", options.watchCalls);
    jsoncodec::put(j, "watchBrowsers", options.watchBrowsers);
    jsoncodec::put(j, "watchSystemRecording", options.watchSystemRecording);
    jsoncodec::put(j, "watchTallowin", options.watchTallowin);
    jsoncodec::put(j, "treatCallsAsSharing", options.treatCallsAsSharing);
    // The list is written as a JSON array in its stored order.
    j["startWhenOpen"] = J(options.startWhenOpen);
}

// All six members are required.
template <class J>
void from_json(const J& j, DetectionOptions& options) {
    // Every field is read with required, so a document missing one is not filled in from the
    // defaults above.
    options.watchCalls = jsoncodec::required<bool>(j, "watchCalls");
    options.watchBrowsers = jsoncodec::required<bool>(j, "watchBrowsers");
    options.watchSystemRecording = jsoncodec::required<bool>(j, "watchSystemRecording");
    options.watchTallowin = jsoncodec::required<bool>(j, "watchTallowin");
    options.treatCallsAsSharing = jsoncodec::required<bool>(j, "treatCallsAsSharing");
    options.startWhenOpen = jsoncodec::required<std::vector<std::string>>(j, "startWhenOpen");
}

} // namespace corvelane
