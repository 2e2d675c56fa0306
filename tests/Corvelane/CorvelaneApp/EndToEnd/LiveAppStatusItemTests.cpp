// The glyph in the menu bar reached from outside: its place and title read from `corvelane-host
// list` as the README shows, ⌥-clicked to start a show and ⌥-clicked again to stop it; and the
// open dropdown staying under the item while the item changes its width.
#include "LiveAppRig.hpp"
#include "ShowChecks.hpp"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>

namespace corvelane {
namespace {

using testkit::describe;
using testkit::LiveAppRig;
using testkit::ourWindowAtLayer;
using testkit::sheetNumber;
using testkit::showIsOnTheMac;
using testkit::titleSeconds;
using testkit::waitUntilPutBack;

constexpr std::int64_t popUpMenuLevel = 101;

// ⌥-clicks the middle of the glyph where `corvelane-host list` says it is now.
void optionClickTheGlyph(LiveAppRig& rig) {
    const auto frame = rig.listedStatusItem().value("frame", std::vector<double>{});
    ASSERT_EQ(frame.size(), 4u) << rig.listedStatusItem().dump();
    rig.host({"click", "--option", std::to_string(static_cast<int>(frame[0] + frame[2] / 2)),
              std::to_string(static_cast<int>(frame[1] + frame[3] / 2))});
}

TEST(LiveAppStatusItem, OptionClickingTheGlyphStartsAShowAndOptionClickingAgainStopsIt) {
    LiveAppRig rig;
    const auto before = rig.userVisible();
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return rig.listedStatusItem().contains("frame"); },
                                      LiveAppRig::settleTime))
        << rig.listedStatusItem().dump();
    EXPECT_EQ(rig.listedStatusItem()["title"], "");
    // The divider's symbol says what it is to assistive software.
    EXPECT_TRUE(rig.element("menuextra", "Corvelane divider"));

    const auto clicked = std::chrono::steady_clock::now();
    optionClickTheGlyph(rig);
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig); }, LiveAppRig::settleTime))
        << describe(rig);
    // The title counts the show's time up, as the bar draws it: from nothing at the click, however
    // long a loaded machine took to show it.
    std::optional<double> shown, later;
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return (shown = titleSeconds(rig)).has_value(); },
                                      LiveAppRig::settleTime))
        << rig.listedStatusItem().dump();
    EXPECT_LE(*shown, std::chrono::duration<double>(std::chrono::steady_clock::now() - clicked).count() + 1);
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return (later = titleSeconds(rig)) && *later > *shown; },
                                      LiveAppRig::settleTime))
        << rig.listedStatusItem().dump();
    EXPECT_FALSE(ourWindowAtLayer(rig, popUpMenuLevel)); // no dropdown: a ⌥-click only starts the show

    optionClickTheGlyph(rig);
    ASSERT_TRUE(waitUntilPutBack(rig, before)) << rig.userVisible().dump(1);
    EXPECT_EQ(sheetNumber(rig, 1)["how"], "Started with ⌥-click");
    EXPECT_TRUE(
        LiveAppRig::waitUntil([&] { return rig.listedStatusItem()["title"] == ""; }, LiveAppRig::settleTime));
    EXPECT_FALSE(ourWindowAtLayer(rig, popUpMenuLevel));

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

// The dropdown's arrow sits at the middle of the dropdown's window unless the screen's edge
// pushes it aside, which it does not this far from the edge.
bool dropdownUnder(LiveAppRig& rig, const base::Rect& item) {
    const auto dropdown = rig.ourWindow(popUpMenuLevel);
    return dropdown && std::abs(dropdown->midX() - item.midX()) < 1;
}

TEST(LiveAppStatusItem, TheDropdownStaysUnderTheItemWhenTheMenuBarTimerGoes) {
    LiveAppRig rig;
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    const auto plain = rig.statusItemFrame();
    ASSERT_TRUE(plain);

    // A show started by hand shows its running time beside the glyph.
    ASSERT_EQ(rig.run(CORVELANE_APP, {"corvelane://start"}), 0);
    std::optional<base::Rect> timed;
    ASSERT_TRUE(LiveAppRig::waitUntil(
        [&] {
            timed = rig.statusItemFrame();
            return timed && timed->width() > plain->width() + 20;
        },
        LiveAppRig::settleTime));
    rig.clickOn(*timed);
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return dropdownUnder(rig, *timed); }, LiveAppRig::settleTime));

    // The show ends: the time goes, the item shrinks, and the dropdown follows it.
    ASSERT_EQ(rig.run(CORVELANE_APP, {"corvelane://stop"}), 0);
    std::optional<base::Rect> after;
    ASSERT_TRUE(LiveAppRig::waitUntil(
        [&] {
            after = rig.statusItemFrame();
            return after && after->width() < timed->width() - 20;
        },
        LiveAppRig::settleTime));
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return dropdownUnder(rig, *after); }, LiveAppRig::settleTime))
        << "item at " << after->midX() << ", dropdown at "
        << rig.ourWindow(popUpMenuLevel).value_or(base::Rect()).midX();
    rig.screenshot("live-dropdown-after-the-show.png");

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

// The dropdown fills its bubble with the canvas out to every edge, and its arrow with the same,
// so the two read as one shape in either appearance.
TEST(LiveAppStatusItem, TheDropdownsArrowIsTheColourOfItsBubble) {
    LiveAppRig rig;
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    const auto item = rig.statusItemFrame();
    ASSERT_TRUE(item);
    rig.clickOn(*item);
    std::optional<base::Rect> dropdown;
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return (dropdown = rig.ourWindow(popUpMenuLevel)).has_value(); },
                                      LiveAppRig::settleTime));

    struct Look {
        const char* darkMode;
        std::uint32_t canvas;
        const char* shot;
    };
    for (const Look& look : {Look{"off", 0xF3ECE1, "live-dropdown-arrow-light.png"},
                             Look{"on", 0x15100D, "live-dropdown-arrow-dark.png"}}) {
        SCOPED_TRACE(look.shot);
        rig.host({"set", "dark-mode", look.darkMode});
        std::uint32_t arrow = 0, bubble = 0;
        EXPECT_TRUE(LiveAppRig::waitUntil(
            [&] {
                const auto shot = rig.screenshot(look.shot);
                if (!shot) {
                    return false;
                }
                const auto at = [&](double x, double y) { return shot->pixel(int(x), int(y)) & 0xFFFFFF; };
                // The arrow by its tip, under the item; the bubble at its lower corner's edge.
                arrow = at(item->midX(), dropdown->minY() + 7);
                bubble = at(dropdown->minX() + 12, dropdown->maxY() - 2);
                return arrow == look.canvas && bubble == look.canvas;
            },
            LiveAppRig::settleTime))
            << std::hex << "arrow " << arrow << ", bubble " << bubble;
    }

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

} // namespace
} // namespace corvelane
