// The same share as a user sees it: the app shows the emulated Mac in a real X window (under an
// X server of the test's own), and a click on the status item inside that window opens the
// dropdown. The screen with the dropdown open lands in build/screen-gallery/ for people to see.
#include "Foundation/Geometry.hpp"
#include "LiveAppRig.hpp"
#include "ShowChecks.hpp"
#include "Support/Xvfb.hpp"

#include <csignal>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using testkit::LiveAppRig;

constexpr const char* xdotool = "/usr/bin/xdotool";

// Where the live glyph's red dot is in the menu bar, in points of the main display.
std::optional<base::Point> onAirDot(const platform::media::Picture& screen, double scale) {
    double sumX = 0, sumY = 0;
    int count = 0;
    for (int y = 0; y < static_cast<int>(24 * scale); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            const auto pixel = screen.pixel(x, y);
            if (std::abs(int(platform::media::redOf(pixel)) - 229) < 8 &&
                std::abs(int(platform::media::greenOf(pixel)) - 72) < 10 &&
                std::abs(int(platform::media::blueOf(pixel)) - 77) < 10) {
                sumX += x;
                sumY += y;
                ++count;
            }
        }
    }
    if (count == 0) {
        return std::nullopt;
    }
    return base::Point{sumX / count / scale, sumY / count / scale};
}

// The height of the app's open dropdown (its window above the menu bar), or none while it is closed.
std::optional<double> dropdownHeight(LiveAppRig& rig) {
    for (const auto& window : rig.state().windows) {
        if (window.ownerPID == rig.pid() && window.layer == 101 && window.bounds) {
            return window.bounds->height();
        }
    }
    return std::nullopt;
}

TEST(LiveAppOnXvfb, AClickOnTheStatusItemInThePresenterOpensTheDropdown) {
    testkit::Xvfb xvfb;
    LiveAppRig rig;
    const auto before = rig.userVisible();
    const std::map<std::string, std::string> display = {{"DISPLAY", xvfb.display()}};
    rig.launch({}, display);
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    rig.startSharing();
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return testkit::showIsOnTheMac(rig); }, LiveAppRig::settleTime))
        << testkit::describe(rig);

    // Find the status item by its on-air dot, and the presenter's window and scale.
    const auto picture = rig.screenshot("live-app-show.png");
    ASSERT_TRUE(picture);
    const auto main = rig.state().displays.front().frame;
    const double scale = picture->width() / main.width();
    const auto dot = onAirDot(*picture, scale);
    ASSERT_TRUE(dot);
    std::string window, geometry;
    ASSERT_EQ(rig.run(xdotool, {"search", "--name", "Emulated Mac"}, &window, display), 0);
    window = window.substr(0, window.find('\n'));
    ASSERT_EQ(rig.run(xdotool, {"getwindowgeometry", "--shell", window}, &geometry, display), 0);
    const auto width = geometry.find("WIDTH=");
    ASSERT_NE(width, std::string::npos) << geometry;
    const double factor = std::stod(geometry.substr(width + 6)) / main.width();

    // The glyph's centre lies 10 points left of the dot's.
    const int x = static_cast<int>((dot->x - 10) * factor), y = static_cast<int>(12 * factor);
    ASSERT_EQ(rig.run(xdotool,
                      {"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"},
                      nullptr, display),
              0);
    EXPECT_TRUE(
        LiveAppRig::waitUntil([&] { return testkit::ourWindowAtLayer(rig, 101); }, LiveAppRig::settleTime))
        << "no dropdown after a click at " << x << ", " << y;
    rig.screenshot("live-app-dropdown.png");
    const auto liveHeight = dropdownHeight(rig);
    ASSERT_TRUE(liveHeight);

    // The click brought the app to the front, as on a Mac; everything else goes back.
    rig.stopSharing();
    // The open dropdown takes the height of the dark page, with the ended show's banner.
    EXPECT_TRUE(LiveAppRig::waitUntil(
        [&] {
            const auto height = dropdownHeight(rig);
            return height && *height > *liveHeight;
        },
        LiveAppRig::settleTime))
        << "the dropdown kept its live height " << *liveHeight;
    const auto withoutFront = [](nlohmann::json state) {
        state.erase("frontPID");
        return state;
    };
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return withoutFront(rig.userVisible()) == withoutFront(before); },
                                      LiveAppRig::settleTime))
        << nlohmann::json::diff(before, rig.userVisible()).dump(1);
    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

} // namespace
} // namespace corvelane
