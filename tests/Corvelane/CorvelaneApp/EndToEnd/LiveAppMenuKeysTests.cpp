// Open menus of the built app answer the keyboard as a Mac's do: a settings pop-up opens on its
// chosen entry and ↓ Return picks the next, which is saved; an Add menu opens under its button,
// past the window's edge, and ↓ Return adds the first app; the "Show" menu raises the curtain
// from the keyboard. The highlight is drawn in the selected-item colour, light and dark.
#include "CorvelaneCore/Stage/SettingsFile.hpp"
#include "LiveAppRig.hpp"
#include "ShowChecks.hpp"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using testkit::describe;
using testkit::LiveAppRig;

void press(LiveAppRig& rig, const std::string& combo) {
    rig.host({"key", combo});
}

// The wheel over the middle of the settings window, `by` points towards the page's foot.
void scroll(LiveAppRig& rig, const base::Rect& window, int by) {
    rig.host({"scroll", std::to_string(static_cast<int>(window.midX())),
              std::to_string(static_cast<int>(window.midY())), std::to_string(by)});
}

StageSettings saved(LiveAppRig& rig) {
    return SettingsFile::load(rig.support() / "settings.json");
}

// Whether the screen shows the system's selected-menu-item blue inside `frame` (a menu entry).
bool drawnHighlighted(LiveAppRig& rig, const base::Rect& frame, std::uint32_t blue, const std::string& name) {
    const auto picture = rig.screenshot(name);
    if (!picture) {
        ADD_FAILURE() << "no screenshot";
        return false;
    }
    const double scale = picture->width() / rig.state().displays.front().frame.width();
    // Inside the row's rounded highlight, clear of its text.
    const int x = static_cast<int>((frame.minX() + 8) * scale);
    const int y = static_cast<int>((frame.minY() + 3) * scale);
    return (picture->pixel(x, y) & 0xFFFFFF) == blue;
}

TEST(LiveAppMenuKeys, DownAndReturnInTheTimeLimitPopUpSaveTheNextOption) {
    LiveAppRig rig;
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    const auto window = rig.openSettings();
    scroll(rig, window, 400); // "Timing and picture" into view
    const auto popUp = rig.waitForElement("popup", "Time limit");
    ASSERT_TRUE(popUp);
    ASSERT_LE(popUp->maxY(), window.maxY());
    ASSERT_EQ(saved(rig).timeLimitMinutes, std::nullopt); // "None", followed by "15 min"

    // It opens on the saved option; ↓ moves the highlight to the next one, drawn in the selected
    // item's blue, light and dark.
    rig.clickOn(*popUp);
    const auto entry = rig.waitForElement("menuitem", "15 min");
    ASSERT_TRUE(entry);
    EXPECT_FALSE(drawnHighlighted(rig, *entry, 0x007AFF, "menu-keys-time-limit-open.png"));
    press(rig, "down");
    EXPECT_TRUE(drawnHighlighted(rig, *entry, 0x007AFF, "menu-keys-time-limit-highlighted-light.png"));
    rig.host({"set", "dark-mode", "on"});
    EXPECT_TRUE(LiveAppRig::waitUntil(
        [&] { return drawnHighlighted(rig, *entry, 0x0A84FF, "menu-keys-time-limit-highlighted-dark.png"); },
        LiveAppRig::settleTime));

    // Return chooses it: saved, the menu gone, the button showing it.
    press(rig, "return");
    EXPECT_TRUE(
        LiveAppRig::waitUntil([&] { return saved(rig).timeLimitMinutes == 15; }, LiveAppRig::settleTime));
    EXPECT_FALSE(rig.element("menuitem", "15 min"));
    const auto elements = rig.elements();
    EXPECT_TRUE(std::any_of(elements.begin(), elements.end(), [](const LiveAppRig::Element& e) {
        return e.role == "popup" && e.label == "Time limit" && e.value == "15 min";
    }));

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveAppMenuKeys, AnAddMenuOpensUnderItsButtonPastTheWindowAndDownReturnAddsTheFirstApp) {
    LiveAppRig rig;
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    const auto window = rig.openSettings();
    scroll(rig, window, 5000); // the Stage page's foot, where the keep-visible list has its Add menu
    const auto add = rig.waitForElement("menu", "Add");
    ASSERT_TRUE(add);
    ASSERT_LE(add->maxX(), window.maxX());
    const auto kept = saved(rig).keepVisible.size();

    rig.clickOn(*add);
    std::vector<LiveAppRig::Element> entries;
    ASSERT_TRUE(LiveAppRig::waitUntil(
        [&] {
            entries.clear();
            for (const auto& element : rig.elements()) {
                if (element.role == "menuitem") {
                    entries.push_back(element);
                }
            }
            return !entries.empty();
        },
        LiveAppRig::settleTime));
    rig.screenshot("menu-keys-add-menu.png");
    // Lined up with the button, reaching past the window's edge rather than moved back inside.
    EXPECT_NEAR(entries.front().frame.minX(), add->minX(), 0.5);
    EXPECT_GT(entries.front().frame.maxX(), window.maxX());
    EXPECT_LE(entries.front().frame.maxX(), rig.state().displays.front().frame.width());

    // The first entry is the first app by name; ↓ Return keeps it visible.
    const auto& apps = rig.state().apps;
    const auto first = std::find_if(apps.begin(), apps.end(),
                                    [&](const auto& app) { return app.name == entries.front().label; });
    ASSERT_TRUE(first != apps.end() && first->bundleID);
    const std::string bundleID = *first->bundleID;
    press(rig, "down");
    press(rig, "return");
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return saved(rig).keepVisible.size() == kept + 1; },
                                      LiveAppRig::settleTime));
    EXPECT_EQ(saved(rig).keepVisible.back(), bundleID);

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveAppMenuKeys, TheShowMenuOpensWithNothingHighlightedAndDownReturnRaisesTheCurtain) {
    LiveAppRig rig;
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    rig.openSettings(); // the app in front, with its menus in the menu bar
    const auto title = rig.waitForElement("menubaritem", "Show");
    ASSERT_TRUE(title);

    // Return on the freshly opened menu only closes it.
    rig.clickOn(*title);
    ASSERT_TRUE(rig.waitForElement("menuitem", "Raise the Curtain"));
    press(rig, "return");
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return !rig.element("menuitem", "Raise the Curtain"); },
                                      LiveAppRig::settleTime));
    EXPECT_TRUE(rig.runSheets().empty());

    rig.clickOn(*title);
    const auto raise = rig.waitForElement("menuitem", "Raise the Curtain");
    ASSERT_TRUE(raise);
    press(rig, "down");
    EXPECT_TRUE(drawnHighlighted(rig, *raise, 0x007AFF, "menu-keys-show-menu-highlighted.png"));
    press(rig, "return");
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return testkit::showChanges(rig)["dock hidden"]; },
                                      LiveAppRig::settleTime))
        << describe(rig);

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

} // namespace
} // namespace corvelane
