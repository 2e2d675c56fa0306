/*
 * Drives the Menu Bar and Quiet settings pages through SettingsRig. Each control must write only
 * its own setting, with one will-change announcement per edit. The step texts and diagram must
 * keep their wording and size, and the Quiet page's state row must follow the store's
 * availability. Each page is wrapped in a testkit::Page lambda so the rig can rebuild it from the
 * store whenever the store announces a change. One test uses a live store from LiveRig to check
 * the effect on the switch board and on the services' call log.
 */
#include "Corvelane/Settings/MenuBarPage.hpp"
#include "Corvelane/Settings/QuietPage.hpp"
#include "SettingsRig.hpp"

namespace corvelane {
namespace {

using testkit::SettingsRig;

// The Menu Bar page needs only the store, so the services argument is ignored.
const testkit::Page menuBarPage = [](StageStore& store, const SettingsServices&) {
    return MenuBarPage(store);
};
const testkit::Page quietPage = [](StageStore& store, const SettingsServices& services) {
    return QuietPage(store, services);
};

// The two lamps start off in the demo defaults, and each click must change exactly one field of
// the settings.
TEST(MenuBarPage, TheTwoLampsWriteTheirOwnSettingIndependently) {
    SettingsRig rig;
    rig.show(menuBarPage);
    auto driver = rig.driver();
    EXPECT_EQ(driver.find("Menu bar divider")->value, "Off");
    EXPECT_EQ(driver.find("Tidy during shows")->value, "Off");

    StageSettings expected = rig.store->settings();
    expected.plan.tidyMenuBar = true; // on without the divider
    driver.click("Tidy during shows");
    EXPECT_EQ(rig.store->settings(), expected);
    expected.menuBarDivider = true;
    driver.click("Menu bar divider");
    EXPECT_EQ(rig.store->settings(), expected);
    // Two clicks give two announcements: the rig zeroes its count after the first layout, so only
    // the edits are counted.
    EXPECT_EQ(rig.announcements, 2);
}

TEST(MenuBarPage, TurningTheDividerOffPutsTheTidySwitchBackFirstInALiveStore) {
    testkit::LiveRig live;
    SettingsRig rig(live.make());
    // Both the setting and the switch are set before the page is shown, so show() discards any
    // announcements they cause.
    rig.store->editSettings([](StageSettings& s) { s.menuBarDivider = true; });
    rig.store->setSwitch(SwitchKind::tidyMenuBar, true);
    ASSERT_TRUE(rig.store->board().isOn(SwitchKind::tidyMenuBar));
    rig.show(menuBarPage);
    rig.driver().click("Menu bar divider");
    EXPECT_FALSE(rig.store->settings().menuBarDivider);
    // Turning the divider off in a live store also turns the tidy switch off. It asks the services
    // exactly once to remove the divider.
    EXPECT_FALSE(rig.store->board().isOn(SwitchKind::tidyMenuBar));
    EXPECT_EQ(live.services->count("setDividerInstalled(false)"), 1);
}

TEST(MenuBarPage, StepsAndTheDiagramReadTheSameInEveryState) {
    SettingsRig rig;
    rig.show(menuBarPage);
    auto driver = rig.driver();
    for (const char* text : {"MENU BAR", "Turn on the divider. It appears just left of Corvelane's icon.",
                             "Needed for \u201CTidy the menu bar\u201D."}) {
        EXPECT_TRUE(driver.find(text)) << text;
    }
    // The diagram is found by its accessibility description, not by any visible text.
    const auto diagram = driver.find("Diagram: icons to the left of the divider are hidden during a show");
    ASSERT_TRUE(diagram);
    // The strip, 26 high, and 12 below it for the caption.
    EXPECT_NEAR(diagram->frame.height(), 38, 0.5);
}

TEST(QuietPage, StateRowFollowsAvailabilityAndAMissingEntryIsNotReady) {
    SettingsRig rig;
    // The override only takes effect once refreshAvailability re-reads the simulated Mac, which is
    // why that call follows before the page is shown.
    rig.mac->availabilityOverrides[EffectKind::doNotDisturb] =
        Availability::needsSetup("Add the two Corvelane shortcuts (Settings \u203A Quiet)");
    rig.store->refreshAvailability();
    rig.show(quietPage);
    auto driver = rig.driver();
    EXPECT_TRUE(driver.find("Not set up yet"));
    EXPECT_TRUE(driver.find("Corvelane will skip Do Not Disturb until both shortcuts exist."));

    // "Check again" stamps the time and recomputes: the simulated Mac now has them.
    rig.mac->availabilityOverrides.clear();
    ASSERT_TRUE(driver.click("Check again"));
    // The button stamps the store's current time into shortcutsChecked, then recomputes
    // availability against the now empty overrides.
    EXPECT_EQ(rig.store->shortcutsChecked(), rig.store->now());
    EXPECT_TRUE(driver.find("Ready"));
    EXPECT_TRUE(driver.find("Both shortcuts were found."));

    ASSERT_TRUE(driver.click("Open Shortcuts"));
    // The rig's openApplication service records the path instead of launching anything.
    EXPECT_EQ(rig.opened, std::vector<std::string>{"/System/Applications/Shortcuts.app"});
}

TEST(QuietPage, TheStepsRepeatTheNamesTypedAboveInTypographicQuotes) {
    SettingsRig rig;
    rig.show(quietPage);
    auto driver = rig.driver();
    EXPECT_TRUE(driver.find(
        "In Shortcuts, choose File \u203A New Shortcut and name it \u201CCorvelane Quiet On\u201D."));
    EXPECT_TRUE(driver.find("Make a second shortcut named \u201CCorvelane Quiet Off\u201D with \u201CSet "
                            "Focus\u201D \u203A Do Not Disturb \u203A Turn Off."));

    // Typing in a field writes the settings on every edit and the step follows; the state row does not.
    const bool readyBefore = bool(driver.find("Ready"));
    ASSERT_TRUE(driver.click("Shortcut that turns it on"));
    // Without moving to the end, the typed text would land where the click left the caret.
    driver.pressKey(platform::ui::KeyCode::end); // the click put the caret inside the name
    driver.type(" 2");
    EXPECT_EQ(rig.store->settings().focusOnShortcut, "Corvelane Quiet On 2");
    // Two typed characters give two settings writes, one announcement per keystroke.
    EXPECT_EQ(rig.announcements, 2);
    EXPECT_TRUE(driver.find(
        "In Shortcuts, choose File \u203A New Shortcut and name it \u201CCorvelane Quiet On 2\u201D."));
    // The state row is only recomputed by Check again, so typing leaves Ready as it was.
    EXPECT_EQ(bool(driver.find("Ready")), readyBefore);

    // An empty name is kept as it is.
    rig.store->editSettings([](StageSettings& s) { s.focusOffShortcut.clear(); });
    // The step text is built from the current setting, so an empty name yields empty typographic
    // quotes rather than a fallback name.
    EXPECT_TRUE(
        driver.find("Make a second shortcut named \u201C\u201D with \u201CSet Focus\u201D \u203A Do Not "
                    "Disturb \u203A Turn Off."));
    EXPECT_EQ(driver.find("Shortcut that turns it off")->value, "");
}

} // namespace
} // namespace corvelane
