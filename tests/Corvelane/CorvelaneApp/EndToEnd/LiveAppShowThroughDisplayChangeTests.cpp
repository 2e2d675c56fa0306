// A share whose show changes the display: the built app keeps one show for as long as the share's
// mark stays on the screen, whether the resolution it switches to is larger or smaller than the
// screen the mark was drawn on, and through a mode the user picks mid-show; the show ends within
// the stop delay once the mark goes, even as the display changes, and leaves one run sheet and the
// screen as it was. Waking the Mac mid-show keeps it too, and so does a share handed from one call
// app to another.
#include "CorvelaneCore/Stage/SettingsFile.hpp"
#include "LiveAppRig.hpp"
#include "ShowChecks.hpp"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>

namespace corvelane {
namespace {

using testkit::describe;
using testkit::LiveAppRig;
using testkit::showIsOnTheMac;

struct ShareSetup {
    const char* name;
    base::Size screen;
    std::optional<ResolutionPreset> plan;
    // The app that shares, run with corvelane-host; the rig's call app when empty.
    std::vector<std::string> app;
    base::Rect mark;
};

const ShareSetup frameOnASmallScreen{
    "call frame, plan larger", {1440, 900}, ResolutionPreset{1920, 1080}, {}, {0, 0, 1440, 900}};

const ShareSetup setups[] = {
    frameOnASmallScreen,
    {"browser bar, plan larger",
     {1280, 720},
     ResolutionPreset{1920, 1080},
     {"com.google.Chrome", "Google Chrome"},
     {340, 660, 600, 60}},
    {"call frame, plan smaller", {2560, 1440}, ResolutionPreset{1280, 720}, {}, {0, 0, 2560, 1440}},
};

bool displayIs(LiveAppRig& rig, double width, double height) {
    return rig.state().displays.front().frame == base::Rect(0, 0, width, height);
}

// What a person sees of the Mac, whichever process set the mode its display shows (the one the
// show puts back is set for the app alone; the display's frame tells the size it shows).
nlohmann::json seen(LiveAppRig& rig) {
    auto json = rig.userVisible();
    for (auto& display : json["displays"]) {
        display.erase("appMode");
    }
    return json;
}

// Puts a share's mark at `m` on the screen for the app with pid `owner`, in front of the marks of
// lower layers: its window number.
std::string addMark(LiveAppRig& rig, const std::string& owner, const base::Rect& m, int layer = 3) {
    return rig.host({"window", "add", owner, std::to_string(layer),
                     std::to_string(static_cast<int>(m.minX())), std::to_string(static_cast<int>(m.minY())),
                     std::to_string(static_cast<int>(m.width())),
                     std::to_string(static_cast<int>(m.height()))});
}

// The app launched on the setup's screen with its plan, before the share: the Mac as a person sees
// it then, and how to put the mark on the screen.
struct Share {
    Share(LiveAppRig& rig, const ShareSetup& setup) : rig(rig), setup(setup) {
        EXPECT_TRUE(
            rig.pickDisplayMode(static_cast<int>(setup.screen.width), static_cast<int>(setup.screen.height)));
        const auto file = rig.support() / "settings.json";
        auto settings = SettingsFile::load(file);
        settings.plan.resolution = setup.plan;
        SettingsFile::save(settings, file);
        owner = setup.app.empty() ? std::to_string(rig.callApp)
                                  : rig.host({"app", "run", setup.app[0], setup.app[1]});
        rig.launch();
        EXPECT_TRUE(rig.waitUntilLive(rig.pid()));
        before = seen(rig);
    }

    void begin() { window = addMark(rig, owner, setup.mark); }
    void end() { rig.host({"window", "remove", window}); }

    bool atPlan() { return !setup.plan || displayIs(rig, setup.plan->width, setup.plan->height); }

    LiveAppRig& rig;
    const ShareSetup& setup;
    std::string owner;
    std::string window;
    nlohmann::json before;
};

// Whether the show that began is still the only one: live on the Mac, no run sheet yet.
bool oneShowLive(LiveAppRig& rig) {
    return rig.journalExists() && rig.runSheets().empty();
}

// Once the mark has gone: the show is over soon after the stop delay (3 s, a tick to see it and the
// put-back, with room for a loaded machine; the watcher's tests pin the delay itself), one sheet
// ended by the share, no other show follows, and the Mac is as it was before the share.
void checkEndedOnce(Share& share) {
    LiveAppRig& rig = share.rig;
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return !rig.journalExists() && rig.runSheets().size() == 1; },
                                      LiveAppRig::settleTime))
        << describe(rig);
    EXPECT_FALSE(LiveAppRig::waitUntil([&] { return rig.journalExists() || rig.runSheets().size() != 1; }, 6))
        << "another show followed";
    const auto sheets = rig.runSheets();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0]["reason"], "captureEnded");
    EXPECT_TRUE(displayIs(rig, share.setup.screen.width, share.setup.screen.height));
    EXPECT_EQ(seen(rig), share.before);
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveAppShowThroughDisplayChange, OneShowForAsLongAsTheMarkStays) {
    for (const ShareSetup& setup : setups) {
        SCOPED_TRACE(setup.name);
        LiveAppRig rig;
        Share share(rig, setup);
        share.begin();
        ASSERT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig) && share.atPlan(); },
                                          LiveAppRig::settleTime))
            << describe(rig);
        // A share lost to the display change ends within seconds and starts the next show after.
        EXPECT_FALSE(LiveAppRig::waitUntil([&] { return !oneShowLive(rig) || !share.atPlan(); }, 20))
            << describe(rig);
        // Nor does the Mac waking look at the mark on the new display alone.
        rig.host({"sleep"});
        rig.host({"wake"});
        EXPECT_FALSE(LiveAppRig::waitUntil([&] { return !oneShowLive(rig); }, 4.5)) << describe(rig);

        share.end();
        checkEndedOnce(share);
    }
}

TEST(LiveAppShowThroughDisplayChange, AModeTheUserPicksMidShowKeepsItLive) {
    LiveAppRig rig;
    Share share(rig, frameOnASmallScreen);
    share.begin();
    ASSERT_TRUE(
        LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig) && share.atPlan(); }, LiveAppRig::settleTime))
        << describe(rig);
    for (const auto& [width, height] : {std::pair{2560, 1440}, std::pair{1280, 720}}) {
        ASSERT_TRUE(rig.pickDisplayMode(width, height));
        EXPECT_FALSE(LiveAppRig::waitUntil([&] { return !oneShowLive(rig); }, 6)) << width << " × " << height;
    }

    share.end();
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return !rig.journalExists() && rig.runSheets().size() == 1; },
                                      LiveAppRig::settleTime));
    // The user's pick is theirs: left as it is.
    EXPECT_TRUE(displayIs(rig, 1280, 720));
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveAppShowThroughDisplayChange, AShareThatEndsAsTheShowChangesTheDisplayEndsIt) {
    LiveAppRig rig;
    Share share(rig, frameOnASmallScreen);
    share.begin();
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return share.atPlan(); }, LiveAppRig::settleTime));
    share.end();
    checkEndedOnce(share);
}

// Whether the open dropdown tells of a live show of `sentence`.
bool dropdownSays(LiveAppRig& rig, const std::string& sentence) {
    const auto elements = rig.elements();
    return std::any_of(elements.begin(), elements.end(), [&](const LiveAppRig::Element& element) {
        return element.role == "group" && element.label.starts_with("On stage for ") &&
               element.label.ends_with(". " + sentence);
    });
}

TEST(LiveAppShowThroughDisplayChange, AShareHandedToAnotherCallAppIsOneShow) {
    const ShareSetup frameWithoutAPlan{
        "call frames, no plan resolution", {1440, 900}, std::nullopt, {}, {0, 0, 1440, 900}};
    const std::string teamsSharing = "Microsoft Teams is sharing your screen";
    const std::string zoomSharing = "Zoom is sharing your screen";
    for (const ShareSetup* setup : {&frameWithoutAPlan, &frameOnASmallScreen}) {
        for (const bool showsShareStopsFirst : {true, false}) {
            SCOPED_TRACE(std::string(setup->name) + (showsShareStopsFirst ? ", the show's share stops first"
                                                                          : ", the other one stops first"));
            LiveAppRig rig;
            const std::string teams = rig.host({"app", "run", "com.microsoft.teams2", "Microsoft Teams"});
            // Both call apps kept visible: the show hides the windows of the apps it hides, a share's
            // frame with them.
            const auto file = rig.support() / "settings.json";
            auto settings = SettingsFile::load(file);
            settings.keepVisible = {"com.microsoft.teams2", "us.zoom.xos"};
            SettingsFile::save(settings, file);
            Share zoom(rig, *setup);
            // The dropdown open all along tells what the show is of; opened before the share, so
            // the Mac as it was then is what the show must leave.
            const auto glyph = rig.statusItemFrame();
            ASSERT_TRUE(glyph);
            rig.clickOn(*glyph);
            ASSERT_TRUE(rig.waitForElement("group", "House open. Nothing is being shared."));
            zoom.before = seen(rig);

            // Teams' frame a layer above Zoom's: in front from the first window list that holds both.
            const std::string teamsFrame = addMark(rig, teams, setup->mark, 4);
            zoom.begin();
            ASSERT_TRUE(LiveAppRig::waitUntil(
                [&] { return showIsOnTheMac(rig) && zoom.atPlan() && dropdownSays(rig, teamsSharing); },
                LiveAppRig::settleTime))
                << describe(rig);

            if (showsShareStopsFirst) {
                rig.host({"window", "remove", teamsFrame});
            } else {
                zoom.end();
            }
            // Zoom takes the show over after the start delay; Teams simply stays.
            const std::string staying = showsShareStopsFirst ? zoomSharing : teamsSharing;
            EXPECT_TRUE(LiveAppRig::waitUntil([&] { return !oneShowLive(rig) || dropdownSays(rig, staying); },
                                              LiveAppRig::settleTime));
            EXPECT_FALSE(LiveAppRig::waitUntil(
                [&] { return !oneShowLive(rig) || !zoom.atPlan() || !dropdownSays(rig, staying); }, 8))
                << describe(rig);
            // Closed before the end, so that its drawing takes no time from the put-back.
            rig.clickOn(rig.statusItemFrame().value_or(*glyph));

            if (showsShareStopsFirst) {
                zoom.end();
            } else {
                rig.host({"window", "remove", teamsFrame});
            }
            checkEndedOnce(zoom);
        }
    }
}

} // namespace
} // namespace corvelane
