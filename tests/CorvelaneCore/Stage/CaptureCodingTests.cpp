/*
 * Checks the JSON coding of DetectionOptions, CaptureSource, WindowInfo and DisplayInfo.
 * ordered_json is used where the exact encoded text is compared, so members appear in insertion
 * order; plain json serves the round trips. Decoding is strict, so any missing or mistyped member,
 * or an unknown kind string, must throw DecodeError. An absent optional bundleID encodes as no key
 * and decodes back to empty.
 */
#include "CorvelaneCore/Stage/CaptureSnapshot.hpp"
#include "CorvelaneCore/Stage/CaptureSource.hpp"
#include "CorvelaneCore/Stage/DetectionOptions.hpp"

#include <gtest/gtest.h>

namespace corvelane {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

TEST(DetectionOptionsTest, DefaultsEncodeInOrderAndEveryMemberIsRequired) {
    const ordered_json encoded = DetectionOptions();
    // Pins both the default values (every watch flag on, calls not treated as sharing, no
    // startWhenOpen apps) and the member order.
    EXPECT_EQ(encoded.dump(), R"({"watchCalls":true,"watchBrowsers":true,"watchSystemRecording":true,)"
                              R"("watchTallowin":true,"treatCallsAsSharing":false,"startWhenOpen":[]})");
    DetectionOptions custom;
    custom.watchBrowsers = false;
    custom.startWhenOpen = {"com.loom.desktop"};
    EXPECT_EQ(jsoncodec::decode<DetectionOptions>(json(custom)), custom);
    // Walks every key of the default encoding, so each member is checked for being required and
    // typed. The value 1 is the wrong type for both the booleans and the array.
    const json defaults = DetectionOptions();
    for (const auto& [key, value] : defaults.items()) {
        json missing = DetectionOptions();
        missing.erase(key);
        EXPECT_THROW(jsoncodec::decode<DetectionOptions>(missing), DecodeError) << key;
        json wrong = DetectionOptions();
        wrong[key] = 1;
        EXPECT_THROW(jsoncodec::decode<DetectionOptions>(wrong), DecodeError) << key;
    }
}

TEST(CaptureSourceTest, JsonRequiresAKnownKind) {
    const CaptureSource zoom{"us.zoom.xos", "Zoom", CaptureKind::callShare};
    const ordered_json encoded = zoom;
    EXPECT_EQ(encoded.dump(), R"({"bundleID":"us.zoom.xos","name":"Zoom","kind":"callShare"})");
    EXPECT_EQ(jsoncodec::decode<CaptureSource>(encoded), zoom);
    ordered_json bad = encoded;
    // Kind strings are case-sensitive, so "CallShare" is rejected.
    bad["kind"] = "CallShare";
    EXPECT_THROW(jsoncodec::decode<CaptureSource>(bad), DecodeError);
    bad = encoded;
    bad.erase("name");
    EXPECT_THROW(jsoncodec::decode<CaptureSource>(bad), DecodeError);
    // rawValue and fromRaw must round-trip for every kind in allCaptureKinds.
    for (CaptureKind kind : allCaptureKinds) {
        EXPECT_EQ(fromRaw<CaptureKind>(rawValue(kind)), kind);
    }
    EXPECT_EQ(verb(CaptureKind::cue), "cued the show");
    EXPECT_EQ(verb(CaptureKind::call), "is on a call");
}

TEST(WindowInfoTest, JsonRoundTripLeavesOutAnAbsentBundleID) {
    // Aggregate order is pid, a second string, bundleID, layer, bounds and alpha, the same order
    // the fixtures' window() helper fills.
    const WindowInfo frame{502, "zoom.us", "us.zoom.xos", 3, Rect(0, 25, 1920, 1055), 0.5};
    EXPECT_EQ(jsoncodec::decode<WindowInfo>(json(frame)), frame);
    WindowInfo anonymous = frame;
    // With bundleID reset, the key must vanish from the encoding and still decode back to an equal
    // value.
    anonymous.bundleID.reset();
    const json encoded = anonymous;
    EXPECT_FALSE(encoded.contains("bundleID"));
    EXPECT_EQ(jsoncodec::decode<WindowInfo>(encoded), anonymous);
    const DisplayInfo display{7, Rect(-1440, 0, 1440, 900)};
    EXPECT_EQ(jsoncodec::decode<DisplayInfo>(json(display)), display);
    // A frame given as two arrays, the second holding only one number, must fail to decode.
    EXPECT_THROW(jsoncodec::decode<DisplayInfo>(json::parse(R"({"id":1,"frame":[[0,0],[1]]})")), DecodeError);
}

} // namespace
} // namespace corvelane
