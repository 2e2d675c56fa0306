// The app on a small screen: the main display switched by hand to its 1280 × 720 mode. Idle and
// during a show with a banner the dropdown stays on the screen below the menu bar, its footer's
// controls on the screen, and the wheel brings the end of the page up. The settings window and the
// About panel lie on the screen between the menu bar and the Dock, whether the display shrinks
// under them or they open after it did, and so does another app's window the display left off
// it. The settings window is cut to the small screen only while it lasts: once the display grows
// again it has its own size, whether it stayed open or opens again.
#include "LiveAppRig.hpp"
#include "ShowChecks.hpp"

#include <csignal>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using testkit::LiveAppRig;
using testkit::showIsOnTheMac;

constexpr std::int64_t popUpMenuLevel = 101;
constexpr double screenHeight = 720;
const std::vector<std::string> footer{"Run sheets", "Settings", "Quit Corvelane (puts everything back)"};

std::optional<base::Rect> openDropdown(LiveAppRig& rig) {
    const auto item = rig.statusItemFrame();
    if (!item) {
        return std::nullopt;
    }
    rig.clickOn(*item);
    std::optional<base::Rect> window;
    LiveAppRig::waitUntil([&] { return (window = rig.ourWindow(popUpMenuLevel)).has_value(); },
                          LiveAppRig::settleTime);
    return window;
}

void closeDropdown(LiveAppRig& rig) {
    rig.clickOn(*rig.statusItemFrame());
    EXPECT_TRUE(
        LiveAppRig::waitUntil([&] { return !rig.ourWindow(popUpMenuLevel); }, LiveAppRig::settleTime));
}

// The footer's controls, the element just before them (the end of the page's middle) and the
// window that holds them, all read at once.
struct Foot {
    std::vector<LiveAppRig::Element> controls;
    std::optional<LiveAppRig::Element> pageEnd;
    base::Rect window;

    // Where the footer starts in its window. The dropdown follows the glyph, which shifts by a
    // fraction of a point whenever the clock's or the show's time changes width.
    base::Point topInWindow() const {
        const auto& top = controls.front().frame;
        return {top.minX() - window.minX(), top.minY() - window.minY()};
    }
};

Foot footOf(const std::vector<LiveAppRig::Element>& elements) {
    Foot foot;
    base::Rect window;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (elements[i].role == "window") {
            window = elements[i].frame;
        } else if (elements[i].role == "button" &&
                   std::find(footer.begin(), footer.end(), elements[i].label) != footer.end()) {
            if (foot.controls.empty()) {
                foot.window = window;
                if (i > 0) {
                    foot.pageEnd = elements[i - 1];
                }
            }
            foot.controls.push_back(elements[i]);
        }
    }
    return foot;
}

// The open dropdown lies on the screen below the menu bar with every footer control on it; the
// wheel over its middle brings the end of the page up to the footer.
void checkReach(LiveAppRig& rig, const base::Rect& window) {
    EXPECT_GE(window.minY(), 24);
    EXPECT_LE(window.maxY(), screenHeight);
    const Foot before = footOf(rig.elements());
    ASSERT_EQ(before.controls.size(), footer.size());
    for (const auto& control : before.controls) {
        EXPECT_GE(control.frame.minY(), window.minY()) << control.label;
        EXPECT_LE(control.frame.maxY(), window.maxY()) << control.label;
    }
    ASSERT_TRUE(before.pageEnd);
    ASSERT_GT(before.pageEnd->frame.maxY(), before.controls.front().frame.minY())
        << "the page fits: nothing to scroll";

    rig.host({"scroll", std::to_string(static_cast<int>(window.midX())),
              std::to_string(static_cast<int>(window.midY())), "2000"});
    Foot after;
    EXPECT_TRUE(LiveAppRig::waitUntil(
        [&] {
            after = footOf(rig.elements());
            return after.pageEnd && after.controls.size() == footer.size() &&
                   after.pageEnd->frame.maxY() <= after.controls.front().frame.minY();
        },
        LiveAppRig::settleTime))
        << before.pageEnd->label << " stays below the footer";
    ASSERT_EQ(after.controls.size(), footer.size());
    // A control's frame on the screen is its window's origin plus its place there, summed in
    // floating point: at an origin with a fraction the difference back may be off in its last
    // bits. A footer that moves at all moves by far more.
    constexpr double rounding = 1e-6;
    EXPECT_NEAR(after.topInWindow().x, before.topInWindow().x, rounding) << "the footer moved in its window";
    EXPECT_NEAR(after.topInWindow().y, before.topInWindow().y, rounding) << "the footer moved in its window";
}

bool dropdownShows(LiveAppRig& rig, const std::string& start) {
    const auto elements = rig.elements();
    return std::any_of(elements.begin(), elements.end(),
                       [&](const auto& element) { return element.label.rfind(start, 0) == 0; });
}

TEST(LiveAppSmallScreen, TheDropdownKeepsItsFooterOnA1280By720Screen) {
    LiveAppRig rig;
    ASSERT_TRUE(rig.pickDisplayMode(1280, 720));
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));

    // Idle: at the top in light, scrolled to the end in dark.
    auto window = openDropdown(rig);
    ASSERT_TRUE(window);
    rig.screenshot("small-screen-dropdown-idle-light.png");
    checkReach(rig, *window);
    rig.host({"set", "dark-mode", "on"});
    rig.screenshot("small-screen-dropdown-idle-scrolled-dark.png");
    rig.host({"set", "dark-mode", "off"});
    closeDropdown(rig);

    // A crash mid-show leaves the recovery banner in the next copy; a show started then keeps it.
    rig.startSharing();
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig); }, LiveAppRig::settleTime));
    const pid_t killed = rig.pid();
    rig.signal(SIGKILL);
    rig.stopSharing();
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    rig.reap(killed);
    ASSERT_EQ(rig.run(CORVELANE_APP, {"corvelane://start"}), 0);
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig); }, LiveAppRig::settleTime));

    // Live: at the top in dark (the show turned Dark Mode on), scrolled to the end in light.
    window = openDropdown(rig);
    ASSERT_TRUE(window);
    EXPECT_TRUE(dropdownShows(rig, "Corvelane quit during a show."));
    rig.screenshot("small-screen-dropdown-live-dark.png");
    checkReach(rig, *window);
    rig.host({"set", "dark-mode", "off"});
    rig.screenshot("small-screen-dropdown-live-scrolled-light.png");

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

// The 1280 × 720 screen below the menu bar and above the Dock.
const base::Rect smallVisibleFrame(0, 24, 1280, 632);
const std::vector<std::string> settingsTabs{"Stage",    "Cues",  "Backdrop",   "Menu Bar",
                                            "Switches", "Quiet", "Run Sheets", "Updates"};

bool within(const base::Rect& outer, const base::Rect& inner) {
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
           inner.maxY() <= outer.maxY();
}

// The last of the settings window's elements: the end of its page.
std::optional<LiveAppRig::Element> pageEnd(LiveAppRig& rig) {
    std::optional<LiveAppRig::Element> last;
    bool inside = false;
    for (const auto& element : rig.elements()) {
        if (element.role == "window" || element.role == "menubaritem" || element.role == "menuextra") {
            inside = element.role == "window" && element.label == "Stage";
        } else if (inside) {
            last = element;
        }
    }
    return last;
}

// The settings window (titled after its Stage tab) and each of its tabs lie on the small screen
// between the menu bar and the Dock; the end of its page scrolls up into it.
void checkSettingsReach(LiveAppRig& rig) {
    std::optional<base::Rect> window;
    EXPECT_TRUE(LiveAppRig::waitUntil(
        [&] { return (window = rig.element("window", "Stage")) && within(smallVisibleFrame, *window); },
        LiveAppRig::settleTime))
        << "the settings window at " << (window ? window->minX() : -1) << ","
        << (window ? window->minY() : -1);
    ASSERT_TRUE(window);
    for (const auto& tab : settingsTabs) {
        const auto frame = rig.element("tab", tab);
        ASSERT_TRUE(frame) << tab;
        EXPECT_TRUE(within(smallVisibleFrame, *frame)) << tab;
    }
    const auto before = pageEnd(rig);
    ASSERT_TRUE(before);
    ASSERT_GT(before->frame.maxY(), window->maxY()) << "the page fits: nothing to scroll";
    rig.host({"scroll", std::to_string(static_cast<int>(window->midX())),
              std::to_string(static_cast<int>(window->midY())), "5000"});
    std::optional<LiveAppRig::Element> end;
    EXPECT_TRUE(LiveAppRig::waitUntil(
        [&] { return (end = pageEnd(rig)) && end->frame.maxY() <= window->maxY(); }, LiveAppRig::settleTime))
        << "the end of the page, " << (end ? end->label : "none") << ", stays below the window";
}

// The settings window's own size with its title bar: 660 × 660 of content.
constexpr double settingsHeight = 688;

// The settings window's frame as the window list holds it, once it is `height` tall (as it stands
// when it never gets so); none while there is no settings window.
std::optional<base::Rect> settingsOnceItIs(LiveAppRig& rig, double height) {
    std::optional<base::Rect> window;
    LiveAppRig::waitUntil([&] { return (window = rig.ourWindow(0, 660)) && window->height() == height; },
                          LiveAppRig::settleTime);
    return window;
}

// The frame of the window numbered `number`, as the window list holds it.
std::optional<base::Rect> windowFrame(LiveAppRig& rig, std::int64_t number) {
    for (const auto& window : rig.state().windows) {
        if (window.number == number) {
            return window.bounds;
        }
    }
    return std::nullopt;
}

// The About panel from the app menu, once it shows.
std::optional<base::Rect> openAbout(LiveAppRig& rig) {
    rig.host({"app", "activate", std::to_string(rig.pid())});
    rig.host({"click", "80", "12"});  // the app menu, right of the Apple mark
    rig.host({"click", "100", "40"}); // its first item, "About Corvelane"
    return rig.waitForElement("window", "About Corvelane");
}

TEST(LiveAppSmallScreen, TheAppsWindowsMoveOntoADisplayThatShrinksUnderThem) {
    LiveAppRig rig;
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    // Centred on the 2560 × 1440 display: both would lie past the foot of a 1280 × 720 one.
    const auto about = openAbout(rig);
    ASSERT_TRUE(about);
    ASSERT_GT(about->maxY(), 720);
    rig.clickOn(base::Rect(about->minX() + 8, about->minY() + 8, 12, 12)); // its close button
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return !rig.element("window", "About Corvelane"); },
                                      LiveAppRig::settleTime));
    // Mail's window right of and below all that a 1280 × 720 display shows, taller than its screen,
    // behind the settings window.
    const auto mail = std::stoll(rig.host({"window", "add", std::to_string(platform::host::emulatedPID::mail),
                                           "0", "1400", "800", "1000", "900"}));
    const base::Rect settings = rig.openSettings();
    ASSERT_GT(settings.maxX(), 1280);
    ASSERT_EQ(settings.height(), settingsHeight);

    ASSERT_TRUE(rig.pickDisplayMode(1280, 720));
    checkSettingsReach(rig);
    const auto mailFrame = windowFrame(rig, mail);
    ASSERT_TRUE(mailFrame);
    EXPECT_TRUE(within(smallVisibleFrame, *mailFrame)) << mailFrame->minX() << "," << mailFrame->minY();
    EXPECT_EQ(mailFrame->width(), 1000) << "its width fits: kept";
    EXPECT_EQ(mailFrame->height(), smallVisibleFrame.height()) << "as tall as the screen lets it be";
    rig.screenshot("small-screen-settings-after-change-light.png");

    const auto reopened = openAbout(rig);
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(within(smallVisibleFrame, *reopened)) << reopened->minX() << "," << reopened->minY();
    rig.screenshot("small-screen-about-light.png");
    rig.host({"set", "dark-mode", "on"});
    rig.screenshot("small-screen-about-dark.png");
    rig.host({"set", "dark-mode", "off"});

    // Back to 2560 × 1440 under the open settings window: its own size again.
    ASSERT_TRUE(rig.pickDisplayMode(2560, 1440));
    const auto grown = settingsOnceItIs(rig, settingsHeight);
    ASSERT_TRUE(grown);
    EXPECT_EQ(grown->height(), settingsHeight) << "grown back while open";
    EXPECT_GE(grown->minY(), 24);

    // Cut again, closed, and opened once the display is large again: its own size.
    ASSERT_TRUE(rig.pickDisplayMode(1280, 720));
    const auto cut = settingsOnceItIs(rig, smallVisibleFrame.height());
    ASSERT_TRUE(cut);
    ASSERT_EQ(cut->height(), smallVisibleFrame.height());
    rig.clickOn(base::Rect(cut->minX() + 8, cut->minY() + 8, 12, 12)); // its close button
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return !rig.ourWindow(0, 660); }, LiveAppRig::settleTime));
    ASSERT_TRUE(rig.pickDisplayMode(2560, 1440));
    const base::Rect settingsAgain = rig.openSettings();
    EXPECT_EQ(settingsAgain.height(), settingsHeight) << "grown back when opened again";
    EXPECT_GE(settingsAgain.minY(), 24);
    rig.screenshot("large-screen-settings-reopened-light.png");

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveAppSmallScreen, TheSettingsWindowOpensBelowTheMenuBarOfA1280By720Screen) {
    LiveAppRig rig;
    ASSERT_TRUE(rig.pickDisplayMode(1280, 720));
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    EXPECT_FALSE(rig.openSettings().isEmpty());
    checkSettingsReach(rig);
    rig.screenshot("small-screen-settings-light.png");
    rig.host({"set", "dark-mode", "on"});
    rig.screenshot("small-screen-settings-dark.png");

    // The display grown to 2560 × 1440 under it: its own size.
    ASSERT_TRUE(rig.pickDisplayMode(2560, 1440));
    const auto grown = settingsOnceItIs(rig, settingsHeight);
    ASSERT_TRUE(grown);
    EXPECT_EQ(grown->height(), settingsHeight);
    EXPECT_GE(grown->minY(), 24);

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

} // namespace
} // namespace corvelane
