// The recording resolution on the built app's emulated display: a browser's sharing bar that a
// smaller resolution would leave off the display is moved onto it, so the share and its show go
// on; a resolution the user picks by hand mid-show shows at once, is left alone when the show ends
// and stays after the app quits.
#include "CorvelaneCore/Stage/SettingsFile.hpp"
#include "LiveAppRig.hpp"
#include "ShowChecks.hpp"

#include <csignal>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using testkit::describe;
using testkit::LiveAppRig;
using testkit::outcomesOf;
using testkit::sheetNumber;
using testkit::showIsOnTheMac;

void planFullHD(LiveAppRig& rig) {
    const auto file = rig.support() / "settings.json";
    auto settings = SettingsFile::load(file);
    settings.plan.resolution = ResolutionPreset{1920, 1080};
    SettingsFile::save(settings, file);
}

base::Rect mainDisplay(LiveAppRig& rig) {
    return rig.state().displays.front().frame;
}

bool displayIs(LiveAppRig& rig, double width, double height) {
    return mainDisplay(rig) == base::Rect(0, 0, width, height);
}

// Whether the window numbered `number` is on the main display.
bool onTheDisplay(LiveAppRig& rig, std::int64_t number) {
    // One read of the state: a later read replaces the windows walked here.
    const auto& state = rig.state();
    const base::Rect display = state.displays.front().frame;
    for (const auto& window : state.windows) {
        if (window.number == number) {
            return window.bounds && window.bounds->intersects(display);
        }
    }
    return false;
}

bool screenshotIs(LiveAppRig& rig, const std::string& name, int width, int height) {
    const auto picture = rig.screenshot(name);
    return picture && picture->width() == width && picture->height() == height;
}

TEST(LiveAppDisplays, ABrowserBarBelowTheSmallerResolutionKeepsOneShowGoing) {
    LiveAppRig rig;
    planFullHD(rig);
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));

    const auto chrome = rig.host({"app", "run", "com.google.Chrome", "Google Chrome"});
    const auto bar = std::stoll(rig.host({"window", "add", chrome, "3", "980", "1300", "600", "60"}));
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig) && displayIs(rig, 1920, 1080); },
                                      LiveAppRig::settleTime))
        << describe(rig);
    // Well past the stop delay: a share the display had lost would have ended the show by now.
    const auto lost = [&] {
        return !onTheDisplay(rig, bar) || !rig.journalExists() || !rig.runSheets().empty();
    };
    EXPECT_FALSE(LiveAppRig::waitUntil(lost, 6)) << describe(rig);
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig); }, LiveAppRig::settleTime))
        << describe(rig);
    EXPECT_TRUE(screenshotIs(rig, "displays-bar-on-full-hd.png", 1920, 1080));

    rig.host({"window", "remove", std::to_string(bar)});
    const auto sheet = sheetNumber(rig, 1);
    EXPECT_EQ(sheet["how"], "Chrome is sharing your screen");
    EXPECT_EQ(outcomesOf(sheet["strike"], "displayMode"), std::vector<std::string>{"restored"});
    EXPECT_TRUE(displayIs(rig, 2560, 1440));
    // What the show's end put back stays in the journal until its sheet is saved.
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return !rig.journalExists(); }, LiveAppRig::settleTime));

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveAppDisplays, AResolutionPickedByHandIsLeftAloneAndStaysAfterTheAppQuits) {
    LiveAppRig rig;
    planFullHD(rig);
    ASSERT_TRUE(testkit::launchIntoAShow(rig)) << describe(rig);
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return displayIs(rig, 1920, 1080); }, LiveAppRig::settleTime));

    rig.host({"set", "display-mode", "6"}); // 1440 × 900
    EXPECT_TRUE(displayIs(rig, 1440, 900));
    EXPECT_TRUE(screenshotIs(rig, "displays-picked-mid-show.png", 1440, 900));

    rig.stopSharing();
    const auto sheet = sheetNumber(rig, 1);
    EXPECT_EQ(outcomesOf(sheet["strike"], "displayMode"), std::vector<std::string>{"leftAlone"});
    EXPECT_TRUE(displayIs(rig, 1440, 900));

    rig.host({"set", "display-mode", "5"}); // 1280 × 720
    EXPECT_TRUE(displayIs(rig, 1280, 720));
    EXPECT_TRUE(screenshotIs(rig, "displays-picked-after-show.png", 1280, 720));

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
    EXPECT_TRUE(displayIs(rig, 1280, 720));
    EXPECT_EQ(rig.state().displays.front().currentModeID, 5);
}

} // namespace
} // namespace corvelane
