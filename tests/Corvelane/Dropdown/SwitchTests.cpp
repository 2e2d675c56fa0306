// The pinned switch tiles and the page of all switches.
#include "DropdownScenes.hpp"

#include <gtest/gtest.h>

namespace corvelane {
namespace {

using namespace platform::ui;
using namespace testkit;

// A tile's second line: its texts after the title.
std::string tileLine(Dropdown& dropdown, const std::string& title) {
    // A tile is a button labelled with the title whose text opens with it; substr skips the title
    // and one separator, so Dark Mode On gives On, a bare title gives an empty line, and no match
    // gives (no tile), kept apart from empty.
    for (const SemanticElement& e : dropdown.elements()) {
        // The cue list's lamp of the same name shows no text.
        if (e.role == "button" && e.label == title && e.text.rfind(title, 0) == 0) {
            return e.text == title ? "" : e.text.substr(title.size() + 1);
        }
    }
    return "(no tile)";
}

TEST(SwitchGrid, EachTileSaysTheFirstThingThatApplies) {
    auto mac = demoMac();
    // No input devices, so turning on Mute Microphone fails and leaves its own note.
    mac->inputDevices.clear();
    mac->availabilityOverrides = {
        {EffectKind::doNotDisturb,
         Availability::needsSetup("Add the two Corvelane shortcuts (Settings › Quiet)")},
        {EffectKind::dockAutohide, Availability::needsPermission("Allow Corvelane to control System Events")},
        // Not shown: the note the switch's own turn-on left comes first.
        {EffectKind::micMute, Availability::unavailable("No microphone")},
    };
    StageSettings settings = StageStore::demoSettings();
    // The 2 yields Off in 1:59 after one second and runs out after 120 more, so it counts minutes
    // here: 120 − 1 = 119 seconds.
    settings.setPrefs(SwitchKind::lockKeyboard,
                      SwitchPrefs{true, 2, Hotkey{37, Hotkey::control | Hotkey::option | Hotkey::cmd, "L"}});
    auto store = StageStore::demo(demoMoment(), std::nullopt, settings, mac, false);
    store->setSwitch(SwitchKind::lockKeyboard, true);
    store->setSwitch(SwitchKind::darkMode, true);
    store->setSwitch(SwitchKind::muteMic, true); // no microphone: stays off with a note
    store->demoAdvance(1, 1);
    Dropdown dropdown(store);

    // Lock Keyboard is both on and timed yet shows the time, so the timer outranks On.
    const std::pair<std::string, std::string> tiles[] = {
        {"Lock Keyboard", "Off in 1:59"},
        {"Dark Mode", "On"},
        {"Mute Microphone", "No microphone found"},
        {"Do Not Disturb", "Needs setup"},
        {"Hide Dock", "Needs permission"},
        {"Keep Awake", "⌃⌥A"},
        {"Hide Desktop Icons", ""},
    };
    for (const auto& [title, line] : tiles) {
        EXPECT_EQ(tileLine(dropdown, title), line) << title;
    }
    // The tooltip: the board's note, else what the switch does.
    EXPECT_EQ(dropdown.find("Mute Microphone")->help, "No microphone found");
    // Hide Dock's permission note shows on the tile but not in the tooltip, which falls back to
    // the switch's description.
    EXPECT_EQ(dropdown.find("Hide Dock")->help, "Turns on Dock hiding via System Events.");
    // Two on: Lock Keyboard and Dark Mode; the microphone switch stayed off.
    EXPECT_TRUE(dropdown.shows("2 on"));

    // Its time up, the keyboard lock falls back to its hotkey.
    store->demoAdvance(120, 1);
    EXPECT_FALSE(store->board().isOn(SwitchKind::lockKeyboard));
    EXPECT_EQ(tileLine(dropdown, "Lock Keyboard"), "⌃⌥⌘L");
}

TEST(SwitchGrid, WithNothingPinnedOnlyTheHintShows) {
    // Default settings with every kind explicitly unpinned, so no tile can come from the demo
    // defaults.
    StageSettings settings;
    for (const SwitchKind kind : allSwitchKinds) {
        settings.setPrefs(kind, SwitchPrefs{false, std::nullopt, std::nullopt});
    }
    auto store = demoStore(settings);
    Dropdown dropdown(store);
    EXPECT_TRUE(dropdown.shows("No switches pinned. Pick some in Settings › Switches."));
    EXPECT_EQ(tileLine(dropdown, "Dark Mode"), "(no tile)");
    const auto controls = dropdown.controls();
    const auto showAll = std::find(controls.begin(), controls.end(), "Show all");
    ASSERT_NE(showAll, controls.end());
    // Controls come in page order, so Run sheets right after Show all leaves no room for a tile's
    // button.
    EXPECT_EQ(*(showAll + 1), "Run sheets") << "no tile between the header and the footer";
}

TEST(SwitchGrid, TheScreenSaverRunsAtEveryClickAndNeverLooksOn) {
    StageSettings settings = StageStore::demoSettings();
    settings.setPrefs(SwitchKind::screenSaver, SwitchPrefs{true, std::nullopt, std::nullopt});
    auto store = demoStore(settings);
    Dropdown dropdown(store);
    // Clicking twice starts the screen saver twice: it is an action, not a toggle, so its value
    // stays empty and it adds nothing to the on count.
    EXPECT_TRUE(dropdown.click("Screen Saver Now"));
    EXPECT_TRUE(dropdown.click("Screen Saver Now"));
    EXPECT_EQ(store->fake()->screenSaverStarts(), 2);
    EXPECT_EQ(dropdown.find("Screen Saver Now")->value, "");
    EXPECT_FALSE(dropdown.shows("1 on"));

    store->setRoute(PopoverRoute::switches);
    // The all-switches page starts it too, through its Start button, making three starts.
    EXPECT_TRUE(dropdown.click("Start"));
    EXPECT_EQ(store->fake()->screenSaverStarts(), 3);
}

TEST(AllSwitches, EveryRowSaysWhatItDoesOrWhyNotAndTurnsItsSwitch) {
    const Scene scene = needsSetup();
    auto store = scene.store;
    store->setRoute(PopoverRoute::switches);
    Dropdown dropdown(store);

    const auto elements = dropdown.elements();
    std::vector<std::string> lamps;
    for (const SemanticElement& e : elements) {
        // Lamps are buttons with a value; the screen saver, whose value stays empty, has no entry,
        // and the list pins the page's row order.
        if (e.role == "button" && !e.value.empty()) {
            lamps.push_back(e.label + "=" + e.value);
        }
    }
    EXPECT_EQ(lamps, (std::vector<std::string>{"Hide Desktop Icons=Off", "Hide Dock=Off",
                                               "Hide Other Apps=Off", "Tidy Menu Bar=Off", "Backdrop=Off",
                                               "Dark Mode=On", "Do Not Disturb=Off", "Keep Awake=On",
                                               "Mute Alert Sounds=Off", "Mute Microphone=Off",
                                               "Pointer Spotlight=Off", "Lock Keyboard=Off"}));
    // The row's detail: the time left, the full availability note, or what the switch does; cut to
    // one line, it is the tooltip too.
    const auto detail = [&](const std::string& title) {
        // The row is the text element holding the title; its detail is the element right after it,
        // and the next line checks its tooltip matches the detail.
        const auto row = std::find_if(elements.begin(), elements.end(), [&](const SemanticElement& e) {
            return e.role == "text" && e.text == title;
        });
        if (row == elements.end()) {
            return std::string("(no row)");
        }
        EXPECT_EQ((row + 1)->help, (row + 1)->text) << title;
        return (row + 1)->text;
    };
    // Long times show hours: two hours left reads 2:00:00.
    EXPECT_EQ(detail("Keep Awake"), "Turns off in 2:00:00");
    EXPECT_EQ(detail("Hide Dock"), "Allow Corvelane to control System Events");
    EXPECT_EQ(detail("Lock Keyboard"), "Allow Corvelane in Accessibility");
    EXPECT_EQ(detail("Dark Mode"), "Switches the whole Mac to Dark Mode via System Events.");
    EXPECT_EQ(detail("Screen Saver Now"), "Starts the screen saver right away.");
    EXPECT_TRUE(dropdown.shows("⌃⌥A"));
    EXPECT_TRUE(dropdown.shows("⌃⌥D"));

    EXPECT_TRUE(dropdown.click("Hide Desktop Icons"));
    EXPECT_TRUE(store->board().isOn(SwitchKind::hideDesktopIcons));
    // Keep Awake was on in this scene, so the click turns it off.
    EXPECT_TRUE(dropdown.click("Keep Awake"));
    EXPECT_FALSE(store->board().isOn(SwitchKind::keepAwake));

    EXPECT_TRUE(dropdown.click("All off"));
    EXPECT_EQ(store->board().onCount(), 0);
    // All off disappears once nothing is on, so find comes back empty.
    EXPECT_FALSE(dropdown.find("All off")) << "nothing left to turn off";

    EXPECT_TRUE(dropdown.click("Settings"));
    EXPECT_EQ(store->settingsTab(), SettingsTab::switches);
}

TEST(AllSwitches, ShowAllAndBackTurnThePage) {
    auto store = demoStore();
    Dropdown dropdown(store);
    const double home = dropdown.host.update().height;
    EXPECT_TRUE(dropdown.click("Show all"));
    EXPECT_EQ(store->route(), PopoverRoute::switches);
    EXPECT_TRUE(dropdown.shows("All switches"));
    // Only required to differ; Back must then restore the exact home height.
    EXPECT_NE(dropdown.host.update().height, home) << "the dropdown takes the new page's height";
    EXPECT_TRUE(dropdown.click("Back"));
    EXPECT_EQ(store->route(), PopoverRoute::home);
    EXPECT_EQ(dropdown.host.update().height, home);
}

} // namespace
} // namespace corvelane
