// The settings window of the built app on its emulated screen: opened from the app's menu, a switch
// clicked there is saved at once and the next show follows it; the Backdrop page's "Choose…" runs
// an open panel whose choice is saved; a folder in the settings file's place is kept aside by the
// first change. A hand driven from outside hovers, scrolls and right-clicks there as a person's
// would.
#include "CorvelaneCore/Stage/SettingsFile.hpp"
#include "LiveAppRig.hpp"
#include "ShowChecks.hpp"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using testkit::describe;
using testkit::LiveAppRig;

// corvelane-host's `verb` at a point of the window, with any further arguments.
void act(LiveAppRig& rig, const std::string& verb, const base::Rect& window, double x, double y,
         std::vector<std::string> more = {}) {
    std::vector<std::string> arguments{verb, std::to_string(static_cast<int>(window.minX() + x)),
                                       std::to_string(static_cast<int>(window.minY() + y))};
    arguments.insert(arguments.end(), more.begin(), more.end());
    rig.host(arguments);
}

void click(LiveAppRig& rig, const base::Rect& window, double x, double y) {
    act(rig, "click", window, x, y);
}

// A screenshot's pixels over a region of the window, at the picture's scale.
std::vector<std::uint32_t> pixelsOf(const std::optional<platform::media::Picture>& picture, LiveAppRig& rig,
                                    const base::Rect& window, const base::Rect& region) {
    if (!picture) {
        ADD_FAILURE() << "no screenshot";
        return {};
    }
    const double scale = picture->width() / rig.state().displays.front().frame.width();
    std::vector<std::uint32_t> out;
    for (int y = static_cast<int>((window.minY() + region.minY()) * scale);
         y < static_cast<int>((window.minY() + region.maxY()) * scale); ++y) {
        for (int x = static_cast<int>((window.minX() + region.minX()) * scale);
             x < static_cast<int>((window.minX() + region.maxX()) * scale); ++x) {
            out.push_back(picture->pixel(x, y));
        }
    }
    return out;
}

// The screen's pixels over a region of the window.
std::vector<std::uint32_t> pixels(LiveAppRig& rig, const base::Rect& window, const base::Rect& region,
                                  const std::string& name) {
    return pixelsOf(rig.screenshot(name), rig, window, region);
}

// ⌘, with the app in front opens the settings window (a title bar over 660 × 660 of tabs).
base::Rect openSettings(LiveAppRig& rig) {
    const auto window = rig.openSettings();
    EXPECT_EQ(window.height(), 688);
    return window;
}

TEST(LiveAppSettings, ASwitchClickedInTheSettingsWindowIsSavedAndTheShowFollowsIt) {
    LiveAppRig rig;
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    // It opens on its first tab, the Stage page.
    const auto window = openSettings(rig);

    // The Dark Mode switch, the last row of "Clear the Stage".
    click(rig, window, 604, 487);
    const auto settingsFile = rig.support() / "settings.json";
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return !SettingsFile::load(settingsFile).plan.darkMode; },
                                      LiveAppRig::settleTime));
    const auto saved = SettingsFile::load(settingsFile);
    EXPECT_TRUE(saved.plan.hideDesktopIcons && saved.plan.hideDock && saved.plan.keepAwake);

    rig.startSharing();
    ASSERT_TRUE(LiveAppRig::waitUntil(
        [&] {
            auto changes = testkit::showChanges(rig);
            return changes["dock hidden"] && changes["desktop covered"] && changes["kept awake"];
        },
        LiveAppRig::settleTime))
        << describe(rig);
    EXPECT_FALSE(testkit::showChanges(rig)["dark mode"]);

    rig.stopSharing();
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

// A folder where settings.json belongs: the app runs on the defaults, and the first change moves
// the folder aside with all it holds and writes the file.
TEST(LiveAppSettings, AFolderWhereTheSettingsBelongIsKeptAsideByTheFirstChange) {
    LiveAppRig rig;
    const auto file = rig.support() / "settings.json";
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    std::ofstream(file / "notes.txt") << "mine";
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    ASSERT_FALSE(rig.openSettings().isEmpty());

    const auto darkMode = rig.waitForElement("button", "Dark Mode"); // off by default
    ASSERT_TRUE(darkMode);
    rig.clickOn(*darkMode);
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return std::filesystem::is_regular_file(file); },
                                      LiveAppRig::settleTime));
    auto expected = StageSettings();
    expected.plan.darkMode = true;
    EXPECT_EQ(SettingsFile::load(file), expected);
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(rig.support())) {
        if (entry.path().filename().string().rfind("settings.json.damaged-", 0) == 0) {
            kept.push_back(entry.path());
        }
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(base::readWholeFile(kept[0] / "notes.txt"), "mine");

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveAppSettings, ASwitchIsClickedThroughTheShareFrameMidShow) {
    LiveAppRig rig;
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    const auto window = openSettings(rig);
    rig.startSharing(); // a frame around the whole screen, in front of the settings window
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return testkit::showIsOnTheMac(rig); }, LiveAppRig::settleTime))
        << describe(rig);

    // The Dark Mode switch takes the click; the call app stays behind.
    click(rig, window, 604, 487);
    const auto settingsFile = rig.support() / "settings.json";
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return !SettingsFile::load(settingsFile).plan.darkMode; },
                                      LiveAppRig::settleTime));
    EXPECT_NE(rig.state().frontPID, rig.callApp);

    rig.stopSharing();
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveAppSettings, APictureChosenInTheOpenPanelIsSaved) {
    LiveAppRig rig;
    const auto home = rig.support().parent_path().parent_path() / "home";
    std::filesystem::create_directories(home / "Pictures");
    std::ofstream(home / "Pictures/curtain.png") << "not read until drawn";
    rig.launch({}, {{"HOME", home.string()}});
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    const auto window = openSettings(rig);

    click(rig, window, 231, 52);  // the Backdrop tab
    click(rig, window, 293, 434); // the Picture kind
    click(rig, window, 588, 506); // "Choose…"
    ASSERT_TRUE(
        LiveAppRig::waitUntil([&] { return rig.ourWindow(8, 480).has_value(); }, LiveAppRig::settleTime));
    const auto panel = *rig.ourWindow(8, 480);
    click(rig, panel, 100, 84); // the first row: curtain.png in Pictures
    rig.host({"key", "return"});

    const auto settingsFile = rig.support() / "settings.json";
    ASSERT_TRUE(LiveAppRig::waitUntil(
        [&] { return SettingsFile::load(settingsFile).backdropStyle.picturePath.has_value(); },
        LiveAppRig::settleTime));
    const auto style = SettingsFile::load(settingsFile).backdropStyle;
    EXPECT_EQ(style.kind, BackdropStyle::Kind::picture);
    EXPECT_EQ(style.picturePath, (home / "Pictures/curtain.png").string());
    EXPECT_FALSE(rig.ourWindow(8, 480));

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveAppSettings, TheHandScrollsHoversAndRightClicksOnTheCuesPage) {
    LiveAppRig rig;
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    const auto window = openSettings(rig);
    click(rig, window, 169, 52);                    // the Cues tab
    act(rig, "scroll", window, 330, 400, {"5000"}); // to the foot of the page, by the wheel
    rig.host({"pointer", "5", "400"});

    // The first cue link's "Copy" washes while the hand is over it, and not once it has left.
    const base::Rect copy(572, 486, 54, 22);
    const auto away = pixels(rig, window, copy, "settings-cues-foot.png");
    act(rig, "pointer", window, copy.midX(), copy.midY());
    const auto over = pixels(rig, window, copy, "settings-cues-copy-hovered.png");
    rig.host({"pointer", "5", "400"});
    EXPECT_NE(over, away);
    EXPECT_EQ(pixels(rig, window, copy, "settings-cues-foot.png"), away);

    // The hotkey field's context menu, open where it was clicked, clears the show's hotkey.
    const auto settingsFile = rig.support() / "settings.json";
    ASSERT_TRUE(SettingsFile::load(settingsFile).stageHotkey.has_value());
    act(rig, "rightclick", window, 566, 360);
    pixels(rig, window, copy, "settings-hotkey-context-menu.png");
    click(rig, window, 596, 376); // "Clear"
    EXPECT_TRUE(LiveAppRig::waitUntil(
        [&] { return !SettingsFile::load(settingsFile).stageHotkey.has_value(); }, LiveAppRig::settleTime));

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveAppSettings, TheWheelReachesTheFootOfTheStagePage) {
    LiveAppRig rig;
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    const auto window = openSettings(rig);
    act(rig, "scroll", window, 330, 400, {"5000"});

    // "Open at login", the page's last row, is now at the window's foot.
    const auto settingsFile = rig.support() / "settings.json";
    ASSERT_FALSE(SettingsFile::load(settingsFile).launchAtLogin);
    click(rig, window, 605, 646);
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return SettingsFile::load(settingsFile).launchAtLogin; },
                                      LiveAppRig::settleTime));

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveAppSettings, APinBoxShowsItsHelpTagWhileTheHandRestsOnIt) {
    LiveAppRig rig;
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    openSettings(rig);
    const auto tab = rig.waitForElement("tab", "Switches");
    ASSERT_TRUE(tab);
    rig.clickOn(*tab);
    const auto pin = rig.waitForElement("checkbox", "Pin Dark Mode");
    ASSERT_TRUE(pin);

    // Resting on the box, the hand gets the box's help in a tag of its own at the pop-up level,
    // hanging under the pointer.
    const int x = static_cast<int>(pin->midX()), y = static_cast<int>(pin->midY());
    rig.host({"pointer", std::to_string(x), std::to_string(y)});
    const auto tag = rig.waitForElement("text", "Pin to the dropdown");
    ASSERT_TRUE(tag);
    EXPECT_TRUE(testkit::ourWindowAtLayer(rig, 101));
    EXPECT_GT(tag->minY(), y);
    EXPECT_LT(tag->minY(), y + 40);
    EXPECT_NEAR(tag->minX(), x, 12);
    rig.screenshot("settings-pin-help-tag.png");

    // A move off the box takes it down at once.
    rig.host({"pointer", "5", "400"});
    EXPECT_FALSE(rig.element("text", "Pin to the dropdown"));
    EXPECT_FALSE(testkit::ourWindowAtLayer(rig, 101));

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveAppSettings, AScrollShowsTheOverlayScrollerAndItFades) {
    LiveAppRig rig;
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    const auto window = openSettings(rig);
    // The Stage page's trailing strip, where the scroller's thumb runs over the page's margin.
    const base::Rect strip(650, 100, 8, 580);
    // The hand is already where the wheel turns: the turn then writes no pointer to the Mac's
    // state file before the picture is taken.
    act(rig, "pointer", window, 330, 400);
    const auto still = pixels(rig, window, strip, "settings-stage-top.png");

    // The app takes the picture straight after the turn, within the scroller's moment; a machine
    // so busy that the app is held up past it between the two gets another turn (down, then back
    // up), until one is caught.
    const auto at = std::to_string(static_cast<int>(window.minX() + 330)) + " " +
                    std::to_string(static_cast<int>(window.minY() + 400));
    int turns = 0;
    EXPECT_TRUE(LiveAppRig::waitUntil(
        [&] {
            const auto turn = "scroll " + at + (++turns % 2 == 1 ? " 40" : " -40");
            return pixelsOf(rig.screenshotRightAfter(turn, "settings-stage-scroller.png"), rig, window,
                            strip) != still;
        },
        120));
    std::printf("%d turns of the wheel until one was caught with its scroller\n", turns);
    // The fade takes a second at most: only a hang would last the wait.
    EXPECT_TRUE(LiveAppRig::waitUntil(
        [&] { return pixels(rig, window, strip, "settings-stage-scroller-faded.png") == still; }, 60));

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

} // namespace
} // namespace corvelane
