/*
 * Drives StagePage's controls through SettingsRig. Each lamp, pop-up and the Add menu must change
 * exactly its own field, in one settings write. The pop-ups must have fixed widths, and a value
 * not offered must show no choice. A planned change that cannot be made must show its warning only
 * while on. The keep-visible list must add, remove and name apps. A table of Edit entries pairs
 * each control's action with the change it should make to the default settings. A live store is
 * used to check the message for opening at login outside the installed app.
 */
#include "Corvelane/Settings/StagePage.hpp"
#include "SettingsRig.hpp"

#include <algorithm>

namespace corvelane {
namespace {

using platform::ui::TestDriver;
using testkit::SettingsRig;

const testkit::Page stagePage = [](StageStore& store, const SettingsServices&) { return StagePage(store); };

// One table entry: a name for failure messages, an action that returns whether its control was
// found, and a mutation turning the default settings into the expected ones.
struct Edit {
    std::string name;
    std::function<bool(SettingsRig&, TestDriver&)> act;
    std::function<void(StageSettings&)> expected;
};

// Each control writes its own field and nothing else, in one settings write.
TEST(StagePage, EachControlWritesExactlyItsFieldOnce) {
    // A lamp edit is a click on the lamp's label.
    const auto lamp = [](std::string label) {
        return [label](SettingsRig&, TestDriver& d) { return d.click(label); };
    };
    // A pop-up edit picks `option` from the control labelled `control`.
    const auto choose = [](std::string control, std::string option) {
        return [control, option](SettingsRig&, TestDriver& d) { return d.choose(control, option); };
    };
    const std::vector<Edit> edits{
        {"Hide desktop icons", lamp("Hide desktop icons"), [](auto& s) { s.plan.hideDesktopIcons = false; }},
        {"Hide other apps", lamp("Hide other apps"), [](auto& s) { s.plan.hideOtherApps = false; }},
        {"Backdrop", lamp("Backdrop behind the front window"), [](auto& s) { s.plan.backdrop = true; }},
        {"Hide the Dock", lamp("Hide the Dock"), [](auto& s) { s.plan.hideDock = false; }},
        {"Tidy", lamp("Tidy the menu bar"), [](auto& s) { s.plan.tidyMenuBar = true; }},
        {"Dark Mode", lamp("Dark Mode"), [](auto& s) { s.plan.darkMode = true; }},
        {"Do Not Disturb", lamp("Do Not Disturb"), [](auto& s) { s.plan.doNotDisturb = false; }},
        {"Mute alert sounds", lamp("Mute alert sounds"), [](auto& s) { s.plan.muteAlerts = false; }},
        {"Keep the Mac awake", lamp("Keep the Mac awake"), [](auto& s) { s.plan.keepAwake = false; }},
        {"Countdown", lamp("Countdown"), [](auto& s) { s.countdown = false; }},
        {"Menu bar timer", lamp("Menu bar timer"), [](auto& s) { s.showTimerInMenuBar = false; }},
        {"Open at login", lamp("Open at login"), [](auto& s) { s.launchAtLogin = true; }},
        {"Time limit 1 h 30 min", choose("Time limit", "1 h 30 min"),
         [](auto& s) { s.timeLimitMinutes = 90; }},
        {"Time limit 15 min", choose("Time limit", "15 min"), [](auto& s) { s.timeLimitMinutes = 15; }},
        {"Resolution 1920 × 1080", choose("Recording resolution", "1920 \u00D7 1080"),
         [](auto& s) {
             s.plan.resolution = ResolutionPreset{1920, 1080};
         }},
        {"Keep Safari visible", choose("Add", "Safari"),
         [](auto& s) { s.keepVisible.push_back("com.apple.Safari"); }},
    };
    // Each edit gets its own rig, so earlier edits never change the next one's starting settings
    // and the count starts at zero.
    for (const Edit& edit : edits) {
        SettingsRig rig;
        rig.show(stagePage);
        auto driver = rig.driver();
        StageSettings expected = rig.store->settings();
        edit.expected(expected);
        ASSERT_TRUE(edit.act(rig, driver)) << edit.name;
        EXPECT_EQ(rig.store->settings(), expected) << edit.name;
        // Exactly one announcement: a control that wrote its field in several steps would count
        // more than one.
        EXPECT_EQ(rig.announcements, 1) << edit.name;
    }
}

TEST(StagePage, ThePopUpsAreAsWideAsTheirRowsGiveThem) {
    SettingsRig rig;
    rig.show(stagePage);
    for (const auto& [label, width] :
         {std::pair{"Time limit", 110.0}, std::pair{"Recording resolution", 130.0}}) {
        const auto found = rig.all(label);
        // The label matches both the row title and the pop-up, so the popup role singles out the
        // control.
        const auto popup =
            std::find_if(found.begin(), found.end(), [](const auto& e) { return e.role == "popup"; });
        ASSERT_NE(popup, found.end()) << label;
        EXPECT_NEAR(popup->frame.width(), width, 0.01) << label;
    }
}

TEST(StagePage, NoneAndLeaveAsIsStoreNoValueAndAnUnlistedValueShowsNoChoice) {
    StageSettings settings;
    // 20 minutes is not among the pop-up's choices, so the pop-up shows an empty value.
    settings.timeLimitMinutes = 20; // not offered
    settings.plan.resolution = ResolutionPreset{1920, 1080};
    SettingsRig rig(settings);
    rig.show(stagePage);
    auto driver = rig.driver();
    EXPECT_EQ(driver.find("Time limit")->value, "");
    EXPECT_EQ(driver.find("Recording resolution")->value, "1920 \u00D7 1080");

    ASSERT_TRUE(driver.choose("Time limit", "None"));
    // Choosing None stores no value at all rather than a number.
    EXPECT_EQ(rig.store->settings().timeLimitMinutes, std::nullopt);
    ASSERT_TRUE(driver.choose("Recording resolution", "Leave as is"));
    EXPECT_EQ(rig.store->settings().plan.resolution, std::nullopt);
    EXPECT_EQ(driver.find("Time limit")->value, "None");
    EXPECT_EQ(driver.find("Recording resolution")->value, "Leave as is");
}

TEST(StagePage, APlannedChangeThatCannotBeMadeShowsItsNoteOnlyWhileOn) {
    StageSettings settings;
    settings.plan.darkMode = true;
    SettingsRig rig(settings);
    // The override takes effect only after refreshAvailability re-reads the simulated Mac.
    rig.mac->availabilityOverrides[EffectKind::darkMode] =
        Availability::needsPermission("Allow Corvelane to control System Events.");
    rig.store->refreshAvailability();
    rig.show(stagePage);
    auto driver = rig.driver();
    const std::string warned = "\u26A0\uFE0E Allow Corvelane to control System Events.";
    // While the change is planned and unavailable, the warning takes the place of the row's usual
    // description.
    EXPECT_TRUE(driver.find(warned));
    EXPECT_FALSE(driver.find("Switches the Mac to Dark Mode for the show."));

    driver.click("Dark Mode");
    // Turning the lamp off removes the warning and brings back the description.
    EXPECT_FALSE(driver.find(warned));
    EXPECT_TRUE(driver.find("Switches the Mac to Dark Mode for the show."));
    // The lamp stays usable: it turns back on, and the warning with it.
    driver.click("Dark Mode");
    EXPECT_TRUE(driver.find(warned));
}

TEST(StagePage, HeadingAndRowTexts) {
    StageSettings settings;
    settings.backdropStyle.kind = BackdropStyle::Kind::mesh;
    SettingsRig rig(settings);
    rig.show(stagePage);
    auto driver = rig.driver();
    EXPECT_TRUE(driver.find("THE STAGE"));
    EXPECT_TRUE(driver.find("Mesh \u00B7 Rivodevada")); // the backdrop row's detail is the style's summary
    // The countdown row's text is matched with middle dots between the digits.
    EXPECT_TRUE(driver.find("3\u00B72\u00B71 countdown"));
}

TEST(StagePage, OpenAtLoginOutsideTheInstalledAppShowsTheStoresMessage) {
    testkit::LiveRig live;
    // The live store is told it is not running from the app bundle.
    live.services->fromAppBundle = false;
    SettingsRig rig(live.make());
    rig.show(stagePage);
    auto driver = rig.driver();
    driver.click("Open at login");
    // The setting is written even so, and the store's message appears beside the lamp.
    EXPECT_TRUE(rig.store->settings().launchAtLogin);
    EXPECT_TRUE(driver.find("Available in the installed app."));
}

TEST(StagePage, KeepVisibleListAddsRemovesAndNamesApps) {
    SettingsRig rig;
    // A second running copy with the same bundle id is offered only once in the menu.
    rig.mac->apps.push_back({"us.zoom.xos", "zoom.us", 9502, false, true}); // a second copy: offered once
    rig.show(stagePage);
    auto driver = rig.driver();
    EXPECT_TRUE(driver.find("No apps yet"));
    EXPECT_TRUE(driver.find("Add apps you present from, like Keynote or a terminal."));

    // Running apps by name, case-insensitively; the app itself is never offered.
    ASSERT_TRUE(driver.click("Add"));
    std::vector<std::string> offered;
    for (const auto& e : driver.elements()) {
        if (e.role == "menuitem") {
            offered.push_back(e.label.empty() ? e.text : e.label);
        }
    }
    // The offered names are sorted case-insensitively, so "zoom.us" comes after "Tallowin".
    EXPECT_EQ(offered, (std::vector<std::string>{"Finder", "Keynote", "Mail", "Messages",
                                                 "Notes \u2014 \U0001F4DD ideas", "Safari", "Slack",
                                                 "Tallowin", "zoom.us"}));
    ASSERT_TRUE(driver.click("Keynote"));
    EXPECT_EQ(rig.store->settings().keepVisible, std::vector<std::string>{"com.apple.Keynote"});
    // The kept app is listed by the id stored in the settings.
    EXPECT_TRUE(driver.find("com.apple.Keynote"));
    EXPECT_TRUE(driver.find("Add an app"));
    EXPECT_FALSE(driver.find("No apps yet"));

    // An id twice shows twice, and goes as a whole; one that nothing names shows as itself.
    rig.store->editSettings([](StageSettings& s) {
        s.keepVisible = {"com.apple.Keynote", "com.example.gone", "com.apple.Keynote"};
    });
    // Each copy of a duplicated id gets its own row, each named after the app.
    EXPECT_EQ(rig.all("Remove Keynote").size(), 2u);
    EXPECT_TRUE(driver.find("Remove com.example.gone"));
    ASSERT_TRUE(driver.click("Remove Keynote"));
    // Removing one Keynote row removes every copy of that id, leaving only the unnamed one.
    EXPECT_EQ(rig.store->settings().keepVisible, std::vector<std::string>{"com.example.gone"});
}

TEST(StagePage, AddMenuSaysSoWhenEveryAppIsKept) {
    SettingsRig rig;
    // Only the app itself is running, so there is nothing left to offer.
    rig.mac->apps = {FakeStageSystem::demoApps().back()}; // only the app itself
    rig.show(stagePage);
    auto driver = rig.driver();
    ASSERT_TRUE(driver.click("Add"));
    const auto entry = driver.find("No other apps are open");
    ASSERT_TRUE(entry);
    // The placeholder entry is shown but cannot be chosen.
    EXPECT_FALSE(entry->enabled);
}

} // namespace
} // namespace corvelane
