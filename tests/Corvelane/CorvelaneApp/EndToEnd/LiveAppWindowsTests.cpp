// The built app's own windows on its emulated screen, opened from outside as a person would: the
// About panel is drawn over its whole frame with the app's icon above the name, and the settings
// window takes the name of the tab it shows.
#include "LiveAppRig.hpp"

#include <csignal>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using testkit::LiveAppRig;

void click(LiveAppRig& rig, double x, double y) {
    rig.host({"click", std::to_string(static_cast<int>(x)), std::to_string(static_cast<int>(y))});
}

TEST(LiveAppWindows, TheAboutPanelFillsItsFrameWithTheIconAboveTheName) {
    LiveAppRig rig;
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    rig.host({"app", "activate", std::to_string(rig.pid())});
    click(rig, 80, 12);  // the app menu, right of the Apple mark
    click(rig, 100, 40); // its first item, "About Corvelane"
    std::optional<base::Rect> window, name;
    ASSERT_TRUE(LiveAppRig::waitUntil(
        [&] {
            window = rig.element("window", "About Corvelane");
            name = rig.element("text", "Corvelane");
            return window && name;
        },
        LiveAppRig::settleTime));
    EXPECT_EQ(window->width(), 280);
    EXPECT_NEAR(window->height(), 140, 1);

    const auto shot = rig.screenshot("live-about-panel.png");
    ASSERT_TRUE(shot);
    const auto at = [&](double x, double y) { return shot->pixel(int(x), int(y)); };
    // The panel's own background, beside the name; the same all along its foot.
    const auto background = at(window->minX() + 14, name->midY());
    for (double x = window->minX() + 14; x < window->maxX() - 14; x += 4) {
        EXPECT_EQ(at(x, window->maxY() - 3), background) << "at " << x - window->minX();
    }
    // The icon, centred above the name.
    int icon = 0;
    for (double y = window->minY() + 4; y < name->minY() - 2; ++y) {
        for (double x = name->midX() - 20; x < name->midX() + 20; ++x) {
            icon += at(x, y) != background ? 1 : 0;
        }
    }
    EXPECT_GT(icon, 40 * 30);

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveAppWindows, TheSettingsWindowTakesTheNameOfItsTab) {
    LiveAppRig rig;
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    rig.host({"app", "activate", std::to_string(rig.pid())});
    rig.host({"key", "cmd+,"});
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return rig.element("window", "Stage").has_value(); },
                                      LiveAppRig::settleTime));

    const auto tab = rig.element("tab", "Switches");
    ASSERT_TRUE(tab);
    click(rig, tab->midX(), tab->midY());
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return rig.element("window", "Switches").has_value(); },
                                      LiveAppRig::settleTime));

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

} // namespace
} // namespace corvelane
