/*
 * Tests the Show menu that showMenu builds over a demo store as the phase moves from dark to
 * standby, then live, then dark again. It checks the titles, which entries are enabled, the
 * curtain key and what each action does. titles flattens a menu into strings so whole menus
 * compare at once.
 */
#include "Corvelane/CorvelaneApp/CorvelaneCommands.hpp"
#include "Corvelane/Store/StoreFixture.hpp"

#include <gtest/gtest.h>

namespace corvelane {
namespace {

namespace Flags = platform::ui::ModifierFlags;
using platform::ui::KeyEvent;

// A divider becomes "—" and a disabled entry gets " (off)", so enabled state shows in the
// comparison.
std::vector<std::string> titles(const CommandMenu& menu) {
    std::vector<std::string> result;
    for (const auto& item : menu.items) {
        result.push_back(
            item.kind == CommandItem::Kind::divider ? "—" : item.title + (item.enabled ? "" : " (off)"));
    }
    return result;
}

// With a countdown and a 30-minute limit set, raising the curtain enters standby first. "Add 15
// Minutes" stays disabled until the phase is live and becomes enabled only then.
TEST(ShowMenu, FollowsThePhase) {
    auto store =
        StageStore::demo(testkit::demoMoment(), std::nullopt, std::nullopt, testkit::demoMac(), false);
    store->editSettings([](StageSettings& settings) {
        settings.countdown = true;
        settings.timeLimitMinutes = 30;
    });
    int runSheets = 0;
    // Each call rebuilds the menu from the store's current state; the callback counts how many
    // times "Run Sheets…" opened.
    const auto menu = [&] { return showMenu(*store, [&] { ++runSheets; }); };

    EXPECT_EQ(menu().title, "Show");
    EXPECT_EQ(titles(menu()),
              (std::vector<std::string>{"Raise the Curtain", "Add 15 Minutes (off)", "—", "Run Sheets…"}));
    ASSERT_TRUE(menu().items[0].key);
    EXPECT_EQ(menu().items[0].key->display(), "⌥⌘S");
    EXPECT_FALSE(menu().items[1].key);

    menu().items[0].action();
    ASSERT_TRUE(store->phase().standbyUntil());
    EXPECT_EQ(titles(menu()),
              (std::vector<std::string>{"Bring It Down", "Add 15 Minutes (off)", "—", "Run Sheets…"}));
    EXPECT_EQ(menu().items[0].key, (KeyEquivalent{"s", Flags::command | Flags::option}));

    store->demoAdvance(3, 1);
    ASSERT_TRUE(store->phase().isLive());
    EXPECT_EQ(store->show().current()->how, "Started from the menu");
    EXPECT_EQ(titles(menu()),
              (std::vector<std::string>{"Bring It Down", "Add 15 Minutes", "—", "Run Sheets…"}));
    const TimePoint ends = *store->show().endsAt();
    // Extending adds 15 × 60 = 900 s to the show's end time.
    menu().items[1].action();
    EXPECT_EQ(*store->show().endsAt(), addSeconds(ends, 15 * 60));

    // Index 3 is "Run Sheets…", because index 2 is the divider.
    menu().items[3].action();
    EXPECT_EQ(runSheets, 1);
    menu().items[0].action();
    EXPECT_TRUE(store->phase().isDark());
}

// Caps Lock is ignored when matching, while an extra Shift or a different key does not match.
TEST(ShowMenu, TheCurtainKeyIsOptionCommandS) {
    const KeyEquivalent key{"s", Flags::command | Flags::option};
    EXPECT_TRUE(key.matches(KeyEvent::key(platform::ui::KeyCode::s, Flags::command | Flags::option)));
    EXPECT_TRUE(key.matches(
        KeyEvent::key(platform::ui::KeyCode::s, Flags::command | Flags::option | Flags::capsLock)));
    EXPECT_FALSE(key.matches(KeyEvent::key(platform::ui::KeyCode::s, Flags::command)));
    EXPECT_FALSE(
        key.matches(KeyEvent::key(platform::ui::KeyCode::s, Flags::command | Flags::option | Flags::shift)));
    EXPECT_FALSE(key.matches(KeyEvent::key(platform::ui::KeyCode::d, Flags::command | Flags::option)));
}

} // namespace
} // namespace corvelane
