/*
 * Defines the input the capture rules read: visible windows, display frames, running bundle ids,
 * mic and camera state and this process's id, plus JSON coding for windows and displays.
 * Rectangles are coded as nested two-number arrays. Decoding is strict: a missing field, an array
 * of the wrong length or a non-number throws DecodeError.
 */
#pragma once

#include "CorvelaneCore/Effects/Vocabulary.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace corvelane {

// One on-screen window as the window list gives it (no titles, no contents).
struct WindowInfo {
    // Compared with CaptureSnapshot::selfPID so that this process's own windows never count.
    std::int32_t ownerPID = 0;
    std::string ownerName;
    // Absent for some windows; the window rules skip those before testing shape or layer.
    std::optional<std::string> bundleID;
    std::int64_t layer = 0;
    Rect bounds;
    // Defaults to opaque; the rules ignore windows at 0.01 or below.
    double alpha = 1;

    friend bool operator==(const WindowInfo&, const WindowInfo&) = default;
};

struct DisplayInfo {
    std::uint32_t id = 0;
    Rect frame;

    friend bool operator==(const DisplayInfo&, const DisplayInfo&) = default;
};

// A rectangle as [[x, y], [width, height]].
template <class J>
J encodeRect(const Rect& rect) {
    // A rect at (10, 20) sized 300×200 becomes [[10, 20], [300, 200]].
    return J::array(
        {J::array({rect.origin.x, rect.origin.y}), J::array({rect.size.width, rect.size.height})});
}

template <class J>
Rect decodeRect(const J& j) {
    const auto pair = [](const J& part) {
        jsoncodec::expectArray(part, "rectangle");
        // Each half must hold exactly two numbers; a third number or a missing one throws.
        if (part.size() != 2) {
            throw DecodeError("rectangle: expected two numbers");
        }
        return std::pair{jsoncodec::decode<double>(part[0]), jsoncodec::decode<double>(part[1])};
    };
    jsoncodec::expectArray(j, "rectangle");
    if (j.size() != 2) {
        throw DecodeError("rectangle: expected origin and size");
    }
    const auto [x, y] = pair(j[0]);
    const auto [width, height] = pair(j[1]);
    return Rect(x, y, width, height);
}

template <class J>
void to_json(J& j, const WindowInfo& window) {
    j = J::object();
    jsoncodec::put(j, "ownerPID", window.ownerPID);
    jsoncodec::put(j, "ownerName", window.ownerName);
    jsoncodec::putOptional(j, "bundleID", window.bundleID);
    jsoncodec::put(j, "layer", window.layer);
    j["bounds"] = encodeRect<J>(window.bounds);
    jsoncodec::put(j, "alpha", window.alpha);
}

template <class J>
void from_json(const J& j, WindowInfo& window) {
    window.ownerPID = jsoncodec::required<std::int32_t>(j, "ownerPID");
    window.ownerName = jsoncodec::required<std::string>(j, "ownerName");
    window.bundleID = jsoncodec::optional<std::string>(j, "bundleID");
    window.layer = jsoncodec::required<std::int64_t>(j, "layer");
    // bounds goes through decodeRect rather than a required<> lookup, so its absence is checked by
    // hand.
    const auto bounds = j.find("bounds");
    if (bounds == j.end()) {
        throw DecodeError("missing \"bounds\"");
    }
    window.bounds = decodeRect(*bounds);
    window.alpha = jsoncodec::required<double>(j, "alpha");
}

template <class J>
void to_json(J& j, const DisplayInfo& display) {
    j = J::object();
    jsoncodec::put(j, "id", display.id);
    j["frame"] = encodeRect<J>(display.frame);
}

template <class J>
void from_json(const J& j, DisplayInfo& display) {
    display.id = jsoncodec::required<std::uint32_t>(j, "id");
    const auto frame = j.find("frame");
    if (frame == j.end()) {
        throw DecodeError("missing \"frame\"");
    }
    display.frame = decodeRect(*frame);
}

// The screen at one moment, as the detection rules see it.
struct CaptureSnapshot {
    std::vector<WindowInfo> windows;
    std::vector<DisplayInfo> displays;
    // Consulted only by the user-listed-app and call-in-progress rules, which ignore windows.
    std::unordered_set<std::string> runningBundleIDs;
    bool micInUse = false;
    bool cameraInUse = false;
    std::int32_t selfPID = 0;
};

} // namespace corvelane
