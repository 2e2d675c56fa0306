// The built app's status item and its dropdown on the emulated screen, driven from outside: the
// open dropdown stays under the item while the item changes its width.
#include "LiveAppRig.hpp"

#include <csignal>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using testkit::LiveAppRig;

constexpr std::int64_t popUpMenuLevel = 101;

void click(LiveAppRig& rig, const base::Rect& target) {
    rig.host({"click", std::to_string(static_cast<int>(target.midX())),
              std::to_string(static_cast<int>(target.midY()))});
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
        10));
    click(rig, *timed);
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return dropdownUnder(rig, *timed); }, 10));

    // The show ends: the time goes, the item shrinks, and the dropdown follows it.
    ASSERT_EQ(rig.run(CORVELANE_APP, {"corvelane://stop"}), 0);
    std::optional<base::Rect> after;
    ASSERT_TRUE(LiveAppRig::waitUntil(
        [&] {
            after = rig.statusItemFrame();
            return after && after->width() < timed->width() - 20;
        },
        10));
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return dropdownUnder(rig, *after); }, 10))
        << "item at " << after->midX() << ", dropdown at "
        << rig.ourWindow(popUpMenuLevel).value_or(base::Rect()).midX();
    rig.screenshot("live-dropdown-after-the-show.png");

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

} // namespace
} // namespace corvelane
