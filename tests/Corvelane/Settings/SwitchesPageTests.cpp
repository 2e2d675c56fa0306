/*
 * Tests for the switches settings page, each driving a SettingsRig that shows the page from
 * `switchesPage` and then clicks, drags or presses keys. Edits are checked by comparing the
 * store's whole settings against a copy taken before the action with only the expected change
 * applied. The rendered elements are checked by their labels, values, help text and frame
 * geometry. Permission rows are read by position through `permissionTags`, and the hotkey-problem
 * test uses a LiveRig whose services report taken hotkeys.
 */
#include "Corvelane/DesignKit/Theme.hpp"
#include "Corvelane/Settings/QuietPage.hpp"
#include "Corvelane/Settings/SwitchesPage.hpp"
#include "SettingsRig.hpp"

namespace corvelane {
namespace {

using namespace platform::ui;
using testkit::SettingsRig;

// Factory the rig calls to build the page over its own store and services; every `rig.show` in
// this file except the Quiet check goes through it.
const testkit::Page switchesPage = [](StageStore& store, const SettingsServices& services) {
    return SwitchesPage(store, services);
};

// Opens the auto-off menu of the row titled `row` and picks `entry`.
bool pickAutoOff(SettingsRig& rig, const std::string& row, const std::string& entry) {
    // The `&&` short-circuits, so the menu item is only clicked once the menu opened; false from
    // either step reaches the ASSERT_TRUE in the edit test.
    return rig.clickNear(row, "Auto-off") && rig.clickMenuItem(entry);
}

// One table row: the switch whose prefs should change, the UI action, and a mutation applied to
// that switch's prefs as read before the action.
struct Edit {
    std::string name;
    SwitchKind kind;
    std::function<bool(SettingsRig&)> act;
    std::function<void(SwitchPrefs&)> expected;
};

// Every edit stores that switch's whole preferences, and no other switch's.
TEST(SwitchesPage, EachEditWritesTheWholePrefsOfItsKindOnly) {
    // The "4 h" choice is stored in minutes (4 × 60 = 240), and "Stays on" clears the limit to
    // nullopt rather than writing a number.
    const std::vector<Edit> edits{
        {"auto-off 15 min", SwitchKind::hideDock,
         [](SettingsRig& r) { return pickAutoOff(r, "Hide Dock", "Off after 15 min"); },
         [](auto& p) { p.autoOffMinutes = 15; }},
        {"auto-off 4 h", SwitchKind::spotlight,
         [](SettingsRig& r) { return pickAutoOff(r, "Pointer Spotlight", "Off after 4 h"); },
         [](auto& p) { p.autoOffMinutes = 240; }},
        {"stays on replaces the keyboard lock's 2", SwitchKind::lockKeyboard,
         [](SettingsRig& r) { return pickAutoOff(r, "Lock Keyboard", "Stays on"); },
         [](auto& p) { p.autoOffMinutes = std::nullopt; }},
        {"pin", SwitchKind::backdrop, [](SettingsRig& r) { return r.driver().click("Pin Backdrop"); },
         [](auto& p) { p.pinned = true; }},
        {"unpin", SwitchKind::muteMic, [](SettingsRig& r) { return r.driver().click("Pin Mute Microphone"); },
         [](auto& p) { p.pinned = false; }},
        {"hotkey of the action", SwitchKind::screenSaver,
         [](SettingsRig& r) {
             // The click result is kept, but the key still goes to the host, so a missing field
             // fails the ASSERT_TRUE rather than skipping the key press.
             const bool clicked = r.clickNear("Screen Saver Now", "Hotkey");
             r.host->keyDown(KeyEvent::key(KeyCode::f5));
             return clicked;
         },
         [](auto& p) {
             p.hotkey = Hotkey{KeyCode::f5, 0, "F5"};
         }},
    };
    // Each edit gets a fresh rig, so edits never pile up and the announcement count starts at
    // zero.
    for (const Edit& edit : edits) {
        SettingsRig rig;
        rig.show(switchesPage);
        // The expectation starts from the settings as shown and replaces only this kind's prefs,
        // so a change to any other switch or field breaks the equality.
        StageSettings expected = rig.store->settings();
        SwitchPrefs prefs = expected.prefs(edit.kind);
        edit.expected(prefs);
        expected.setPrefs(edit.kind, prefs);
        ASSERT_TRUE(edit.act(rig)) << edit.name;
        EXPECT_EQ(rig.store->settings(), expected) << edit.name;
        // Exactly one entry in `switches` means the edit stored prefs for its own kind and wrote
        // none for the others.
        EXPECT_EQ(rig.store->settings().switches.size(), 1u) << edit.name;
        // One edit must announce exactly one change.
        EXPECT_EQ(rig.announcements, 1) << edit.name;
    }
}

TEST(SwitchesPage, RowsMenusAndChoicesFollowTheCatalogue) {
    SettingsRig rig;
    rig.show(switchesPage);
    auto driver = rig.driver();
    // Thirteen rows with a hotkey and a pin each; every one but the action has an auto-off menu.
    EXPECT_EQ(rig.all("Hotkey").size() - 1, 13u); // and the column header's caption
    EXPECT_EQ(rig.all("Auto-off").size() - 1, 12u);
    // Every auto-off menu must sit more than 20 points above or below this row's centre, which
    // proves the action row has none.
    const double actionRow = rig.all("Screen Saver Now")[0].frame.midY();
    for (const auto& menu : rig.all("Auto-off")) {
        EXPECT_GT(std::abs(menu.frame.midY() - actionRow), 20);
    }
    // The keyboard lock's default of 2 minutes is none of the choices.
    EXPECT_EQ(rig.near("Lock Keyboard", "Auto-off")->value, "");
    // Hide Dock has no limit by default, so its menu shows the "Stays on" entry.
    EXPECT_EQ(rig.near("Hide Dock", "Auto-off")->value, "Stays on");
    ASSERT_TRUE(rig.clickNear("Hide Dock", "Auto-off"));
    std::vector<std::string> entries;
    // Menu items are gathered after the menu opens, taking the label and falling back to the text
    // when the label is empty.
    for (const auto& e : driver.elements()) {
        if (e.role == "menuitem") {
            entries.push_back(e.label.empty() ? e.text : e.label);
        }
    }
    EXPECT_EQ(entries,
              (std::vector<std::string>{"Stays on", "Off after 5 min", "Off after 15 min", "Off after 30 min",
                                        "Off after 1 h", "Off after 2 h", "Off after 4 h"}));
    EXPECT_EQ(driver.find("Pin Dark Mode")->help, "Pin to the dropdown");
    // The note is cut to one line; the row's tooltip has all of it.
    EXPECT_EQ(driver.find("Lock Keyboard")->help, note(SwitchKind::lockKeyboard));
}

// Each auto-off menu fills its column, ending the row's spacing before the hotkey field.
TEST(SwitchesPage, EachAutoOffMenuFillsItsColumn) {
    SettingsRig rig;
    rig.show(switchesPage);
    for (const char* row : {"Hide Desktop Icons", "Lock Keyboard", "Pointer Spotlight"}) {
        const auto menu = rig.near(row, "Auto-off");
        const auto field = rig.near(row, "Hotkey");
        ASSERT_TRUE(menu && field) << row;
        // Each menu is 128 wide and ends exactly the medium theme spacing before its row's hotkey
        // field.
        EXPECT_NEAR(menu->frame.width(), 128, 0.01) << row;
        EXPECT_NEAR(field->frame.minX() - menu->frame.maxX(), Theme::Space::m, 0.01) << row;
    }
}

TEST(SwitchesPage, SpotlightSlidersWriteTheirSetting) {
    SettingsRig rig;
    rig.show(switchesPage);
    auto driver = rig.driver();
    // Dragging from mid-track to 1.5 tracks, past the end, leaves the radius at 260.
    ASSERT_TRUE(driver.drag("Size", 0.5, 1.5));
    EXPECT_DOUBLE_EQ(rig.store->settings().spotlightRadius, 260);
    // Dragging the darkness slider below the start leaves 0.2.
    ASSERT_TRUE(driver.drag("Darkness", 0.5, -1));
    EXPECT_DOUBLE_EQ(rig.store->settings().spotlightDim, 0.2);
    // The comparison is against default settings with only the two slider values changed, so the
    // sliders write nothing else.
    StageSettings expected;
    expected.spotlightRadius = 260;
    expected.spotlightDim = 0.2;
    EXPECT_EQ(rig.store->settings(), expected);
}

TEST(SwitchesPage, TheStoresHotkeyProblemShowsAsItIsAndGoesWithIt) {
    testkit::LiveRig live;
    live.services->takenHotkeys = {1};
    SettingsRig rig(live.make());
    rig.show(switchesPage);
    // The message only appears after `registerHotkeys` reports the taken hotkey; showing the page
    // does not trigger it.
    EXPECT_FALSE(rig.driver().find("A hotkey is already used by another app."));
    rig.store->registerHotkeys();
    EXPECT_TRUE(rig.driver().find("A hotkey is already used by another app."));
    live.services->takenHotkeys.clear();
    // Re-registering with nothing taken removes the message, so the page follows the store's
    // current problem.
    rig.store->registerHotkeys();
    EXPECT_FALSE(rig.driver().find("A hotkey is already used by another app."));
}

// For each row, the tag is the last text element right of x = 400 whose centre is within 4 points
// of the row anchor's centre. Rows with no match read "(none)".
std::vector<std::string> permissionTags(SettingsRig& rig) {
    std::vector<std::string> tags;
    for (const char* row : {"Hide Dock, Dark Mode", "Lock Keyboard", "Do Not Disturb"}) {
        const auto anchors = rig.all(row);
        std::string found = "(none)";
        for (const auto& e : rig.host->semantics()) {
            if (e.role == "text" && !anchors.empty() &&
                std::abs(e.frame.midY() - anchors.back().frame.midY()) < 4 && e.frame.minX() > 400) {
                found = e.text;
            }
        }
        tags.push_back(found);
    }
    return tags;
}

TEST(SwitchesPage, PermissionRowsShowTheStateOfTheirKind) {
    SettingsRig rig;
    rig.mac->availabilityOverrides[EffectKind::keyboardLock] =
        Availability::needsPermission("Allow Corvelane in Accessibility settings");
    rig.mac->availabilityOverrides[EffectKind::doNotDisturb] =
        Availability::needsSetup("Add the two Corvelane shortcuts (Settings \u203A Quiet)");
    // Availability is refreshed before the page is shown, so the overrides are in place when it
    // renders. The first row has no override and reads "Ready".
    rig.store->refreshAvailability();
    rig.show(switchesPage);
    EXPECT_EQ(permissionTags(rig), (std::vector<std::string>{"Ready", "Needs permission", "Needs setup"}));
}

TEST(SwitchesPage, BeforeAnyAvailabilityPermissionRowsAreReadyButQuietIsNotSetUp) {
    testkit::LiveRig live; // not started: no availability computed yet
    SettingsRig rig(live.make());
    // The live rig is not started, so the store holds no availability at all.
    ASSERT_TRUE(rig.store->availability().empty());
    rig.show(switchesPage);
    EXPECT_EQ(permissionTags(rig), (std::vector<std::string>{"Ready", "Ready", "Ready"}));
    // The same empty availability that reads as "Ready" on the switches page is shown as not set
    // up on the Quiet page.
    rig.show([](StageStore& store, const SettingsServices& services) { return QuietPage(store, services); });
    EXPECT_TRUE(rig.driver().find("Not set up yet"));
}

} // namespace
} // namespace corvelane
