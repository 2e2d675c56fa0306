// The menu bar of the built app with more items than a small screen has room for: at 1280 × 720
// with ten other apps' items, whichever app is in front, every item that shows is whole, and one
// without room shows nowhere and takes no click, until a larger screen gives it room again. A place
// the glyph is kept at counts only when it is a whole count from the right end.
#include "LiveAppRig.hpp"

#include <csignal>
#include <gtest/gtest.h>
#include <limits>
#include <map>

namespace corvelane {
namespace {

using testkit::LiveAppRig;

constexpr std::int64_t popUpMenuLevel = 101;

// Every status item by its autosave name (the system's by their owner), with where it shows.
std::map<std::string, std::optional<base::Rect>> listedFrames(LiveAppRig& rig) {
    std::map<std::string, std::optional<base::Rect>> frames;
    for (const auto& item : rig.state().statusItems) {
        frames[item.autosaveName.value_or(item.ownerName)] = item.frame;
    }
    return frames;
}

std::string describe(const std::map<std::string, std::optional<base::Rect>>& frames) {
    std::string text;
    for (const auto& [name, frame] : frames) {
        text += name +
                (frame ? " at " + std::to_string(frame->minX()) + " width " + std::to_string(frame->width())
                       : std::string(" nowhere")) +
                "\n";
    }
    return text;
}

std::int32_t pidOf(LiveAppRig& rig, const std::string& name) {
    for (const auto& app : rig.state().apps) {
        if (app.name == name && !app.terminated) {
            return app.pid;
        }
    }
    ADD_FAILURE() << "no app " << name;
    return 0;
}

TEST(LiveAppMenuBarRoom, AtA1280By720ScreenWithTenOtherItemsAnItemWithoutRoomIsHiddenWhole) {
    LiveAppRig rig;
    // Ten other apps' items, in the bar before the app starts: its glyph and divider enter left of them.
    for (int i = 1; i <= 10; ++i) {
        const std::string n = std::to_string(i);
        const std::string pid = rig.host({"app", "run", "app.example.maker" + n, "Maker " + n});
        rig.host({"statusitem", "add", pid, "Another Item " + n});
    }
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));

    // On the 2560 × 1440 screen every item shows.
    std::map<std::string, std::optional<base::Rect>> large;
    ASSERT_TRUE(LiveAppRig::waitUntil(
        [&] {
            large = listedFrames(rig);
            return large.size() == 14 &&
                   std::all_of(large.begin(), large.end(), [](const auto& item) { return item.second; });
        },
        LiveAppRig::settleTime))
        << describe(large);

    ASSERT_TRUE(rig.pickDisplayMode(1280, 720));
    for (const char* front : {"Finder", "Mail", "Slack", "Safari"}) {
        SCOPED_TRACE(front);
        rig.host({"app", "activate", std::to_string(pidOf(rig, front))});
        // Every item that shows is whole, on the screen, as wide as on the large screen. The app
        // lays its bar out anew at least once a second: no read for two seconds finds a cut one.
        std::map<std::string, std::optional<base::Rect>> small;
        const auto cut = [&] {
            small = listedFrames(rig);
            return std::any_of(small.begin(), small.end(), [&](const auto& item) {
                const auto& frame = item.second;
                return frame && (frame->width() != large.at(item.first)->width() || frame->minX() < 0 ||
                                 frame->maxX() > 1280);
            });
        };
        EXPECT_FALSE(LiveAppRig::waitUntil(cut, 2)) << describe(small);
        // Some have no room: the glyph and the divider, leftmost, among them.
        EXPECT_FALSE(small.at("CorvelaneMain")) << describe(small);
        EXPECT_FALSE(small.at("CorvelaneDivider")) << describe(small);
        rig.screenshot(std::string("live-menubar-1280x720-ten-items-") + front + ".png");

        // A click on the right end of where the glyph would be, right-aligned with the items that
        // show, opens nothing.
        const auto shown =
            std::find_if(small.begin(), small.end(), [](const auto& item) { return item.second; });
        ASSERT_NE(shown, small.end());
        const double shift = shown->second->minX() - large.at(shown->first)->minX();
        const base::Rect glyph = large.at("CorvelaneMain")->offsetBy(shift, 0);
        rig.host({"click", std::to_string(static_cast<int>(glyph.maxX()) - 3), "12"});
        EXPECT_FALSE(LiveAppRig::waitUntil([&] { return rig.ourWindow(popUpMenuLevel).has_value(); }, 1));
    }

    // Back on the large screen every item shows again, whole, and the glyph takes its click.
    ASSERT_TRUE(rig.pickDisplayMode(2560, 1440));
    std::map<std::string, std::optional<base::Rect>> again;
    EXPECT_TRUE(LiveAppRig::waitUntil(
        [&] {
            again = listedFrames(rig);
            return std::all_of(again.begin(), again.end(), [&](const auto& item) {
                return item.second && item.second->width() == large.at(item.first)->width();
            });
        },
        LiveAppRig::settleTime))
        << describe(again);
    rig.clickOn(*rig.listedFrame("CorvelaneMain"));
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return rig.ourWindow(popUpMenuLevel).has_value(); },
                                      LiveAppRig::settleTime));

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

// The glyph's kept place, as `defaults write` would leave it before a launch: a whole count from the
// right end puts it there; any other value is ignored, and it enters left of the system's items.
TEST(LiveAppMenuBarRoom, OnlyAWholeCountFromTheRightEndIsAKeptPlace) {
    struct Case {
        const char* what;
        nlohmann::json kept;
        std::size_t index; // in the host's list, right to left: Spotlight, Control Center, …
    };
    const std::vector<Case> cases = {
        {"valid", 1, 1},
        {"negative", -5, 2},
        {"the lowest 64-bit value", std::numeric_limits<std::int64_t>::min(), 2},
        {"past the 64-bit values", std::uint64_t{1} << 63, 2},
        {"not a number", "1", 2},
    };
    LiveAppRig rig;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rig.setPreference("app.ostrel.corvelane", "NSStatusItem Place CorvelaneMain", c.kept);
        rig.launch();
        ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
        const auto& items = rig.state().statusItems;
        const auto glyph = std::find_if(items.begin(), items.end(), [](const auto& item) {
            return item.autosaveName == std::optional<std::string>("CorvelaneMain");
        });
        ASSERT_NE(glyph, items.end());
        EXPECT_EQ(static_cast<std::size_t>(glyph - items.begin()), c.index);
        rig.signal(SIGTERM);
        ASSERT_EQ(rig.waitForExit(), 0);
    }
}

} // namespace
} // namespace corvelane
