// Keys typed into the built app from outside, as a person types them: Escape closes the dropdown
// and the app's menus (a countdown in the dropdown is cancelled first), a hotkey field records the
// combinations the app's own hot keys hold instead of acting on them and refuses a bare letter,
// a menu opened while a field records takes its own keys and leaves the field recording, and the
// settings window answers ⌘W and ⌘A.
#include "CorvelaneCore/Stage/KnownApps.hpp"
#include "CorvelaneCore/Stage/SettingsFile.hpp"
#include "LiveAppRig.hpp"
#include "ShowChecks.hpp"

#include <csignal>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using testkit::LiveAppRig;

constexpr std::int64_t popUpMenuLayer = 101;

bool popUpShows(LiveAppRig& rig) {
    return testkit::ourWindowAtLayer(rig, popUpMenuLayer);
}

void press(LiveAppRig& rig, const std::string& combo) {
    rig.host({"key", combo});
}

void editSettings(LiveAppRig& rig, const std::function<void(StageSettings&)>& edit) {
    auto settings = SettingsFile::load(rig.support() / "settings.json");
    edit(settings);
    SettingsFile::save(settings, rig.support() / "settings.json");
}

// The backdrop is up: a window of the app's as wide as the display, at the normal level.
bool backdropIsUp(LiveAppRig& rig) {
    return rig.ourWindow(0, rig.state().displays.front().frame.width()).has_value();
}

// The first element with this role and label after the text `row` in the app's elements.
std::optional<LiveAppRig::Element> controlOf(LiveAppRig& rig, const std::string& row, const std::string& role,
                                             const std::string& label) {
    bool inRow = false;
    for (const auto& element : rig.elements()) {
        inRow = inRow || (element.role == "text" && element.label == row);
        if (inRow && element.role == role && element.label == label) {
            return element;
        }
    }
    return std::nullopt;
}

// The frame of the first hotkey field after the text `row`.
std::optional<base::Rect> hotkeyFieldOf(LiveAppRig& rig, const std::string& row) {
    const auto field = controlOf(rig, row, "button", "Hotkey");
    return field ? std::optional(field->frame) : std::nullopt;
}

// The Cues page, in the settings window opened on it and scrolled `by` points towards its foot;
// the page's hotkey field there, none when it never shows.
std::optional<base::Rect> cuesPageHotkeyField(LiveAppRig& rig, int by = 5000) {
    const auto window = rig.openSettingsOn("Cues");
    if (!window) {
        return std::nullopt;
    }
    rig.host({"scroll", std::to_string(static_cast<int>(window->midX())),
              std::to_string(static_cast<int>(window->midY())), std::to_string(by)});
    return rig.element("button", "Hotkey");
}

TEST(LiveAppKeys, EscapeClosesTheDropdownAndTheMenusButCancelsACountdownFirst) {
    LiveAppRig rig;
    editSettings(rig, [](StageSettings& settings) { settings.countdown = true; });
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    const auto item = rig.waitForElement("menuextra", "Corvelane");
    ASSERT_TRUE(item);

    // Escape right after the dropdown opens closes it, each time.
    for (int time = 1; time <= 2; ++time) {
        rig.clickOn(*item);
        ASSERT_TRUE(popUpShows(rig)) << time;
        press(rig, "escape");
        EXPECT_TRUE(LiveAppRig::waitUntil([&] { return !popUpShows(rig); }, LiveAppRig::settleTime)) << time;
    }

    // The app menu and the "Show" menu, open in the menu bar while the app is in front.
    const std::vector<std::pair<std::string, std::string>> menus{{"Corvelane", "About Corvelane"},
                                                                 {"Show", "Run Sheets…"}};
    for (const auto& [menu, entry] : menus) {
        const auto title = rig.waitForElement("menubaritem", menu);
        ASSERT_TRUE(title) << menu;
        rig.clickOn(*title);
        ASSERT_TRUE(rig.waitForElement("menuitem", entry)) << menu;
        press(rig, "escape");
        EXPECT_TRUE(LiveAppRig::waitUntil([&] { return !popUpShows(rig); }, LiveAppRig::settleTime)) << menu;
    }

    // Return raises the curtain, which counts down with the dropdown closed; open again, the
    // dropdown's Escape cancels the countdown and the dropdown stays. All four go at once: the
    // countdown lasts three seconds, less than a loaded machine may take to start four processes.
    const std::string clickOnItem = "click " + std::to_string(static_cast<int>(item->midX())) + " " +
                                    std::to_string(static_cast<int>(item->midY()));
    ASSERT_TRUE(rig.actAtOnce({clickOnItem, "key return", clickOnItem, "key escape"}));
    EXPECT_TRUE(rig.waitForElement("group", "House open. Nothing is being shared."));
    EXPECT_TRUE(popUpShows(rig));
    EXPECT_FALSE(LiveAppRig::waitUntil([&] { return testkit::showChanges(rig)["dock hidden"]; }, 4));
    EXPECT_TRUE(rig.runSheets().empty());
    press(rig, "escape");
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return !popUpShows(rig); }, LiveAppRig::settleTime));

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveAppKeys, TheShowHotkeyTypedInTheCuesPagesFieldIsRecordedAndStartsNoShow) {
    LiveAppRig rig;
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    const auto field = cuesPageHotkeyField(rig);
    ASSERT_TRUE(field);
    const auto sheets = rig.support() / "runsheets.json";
    ASSERT_FALSE(std::filesystem::exists(sheets));

    rig.clickOn(*field);
    press(rig, "ctrl+opt+cmd+s");
    EXPECT_FALSE(LiveAppRig::waitUntil([&] { return testkit::showChanges(rig)["dock hidden"]; }, 2));
    EXPECT_FALSE(std::filesystem::exists(sheets));
    for (const auto& element : rig.elements()) {
        if (element.label == "Hotkey" && element.role == "button") {
            EXPECT_EQ(element.value, "⌃⌥⌘S");
        }
    }
    EXPECT_EQ(SettingsFile::load(rig.support() / "settings.json").stageHotkey, Hotkey::defaultStage());

    // The recording is over: the same keys start the show again.
    press(rig, "ctrl+opt+cmd+s");
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return testkit::showIsOnTheMac(rig); }, LiveAppRig::settleTime))
        << testkit::describe(rig);
    press(rig, "ctrl+opt+cmd+s");
    EXPECT_EQ(testkit::sheetNumber(rig, 1)["how"], "Started with ⌃⌥⌘S");

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

// Whether the app holds a hot key on this key code with exactly these modifiers.
bool holdsHotKey(LiveAppRig& rig, std::uint32_t keyCode, std::uint32_t modifiers) {
    const auto& keys = rig.state().hotKeys;
    return std::any_of(keys.begin(), keys.end(), [&](const auto& key) {
        return key.ownerPID == rig.pid() && key.keyCode == keyCode && key.modifiers == modifiers;
    });
}

constexpr std::uint32_t keyCodeF = 3, keyCodeF5 = 96;

TEST(LiveAppKeys, TheLetterFAloneIsRefusedByTheCuesPagesFieldWhileF5AloneIsTaken) {
    LiveAppRig rig;
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    const auto field = cuesPageHotkeyField(rig);
    ASSERT_TRUE(field);
    const auto settingsFile = rig.support() / "settings.json";

    rig.clickOn(*field);
    press(rig, "f");
    // The field asks for a modifier (the picture shows it) and goes on recording: F5, typed next,
    // is what it records.
    rig.screenshot("settings-hotkey-bare-f-refused.png");
    EXPECT_FALSE(holdsHotKey(rig, keyCodeF, 0));
    press(rig, "f5");
    const Hotkey f5{keyCodeF5, 0, "F5"};
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return SettingsFile::load(settingsFile).stageHotkey == f5; },
                                      LiveAppRig::settleTime))
        << SettingsFile::load(settingsFile).stageHotkey.value_or(Hotkey{}).display();
    EXPECT_TRUE(
        LiveAppRig::waitUntil([&] { return holdsHotKey(rig, keyCodeF5, 0); }, LiveAppRig::settleTime));
    EXPECT_FALSE(holdsHotKey(rig, keyCodeF, 0));

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveAppKeys, ABareFStoredAsTheShowsHotkeyIsNeitherTakenNorReportedAndTypingFStartsNoShow) {
    LiveAppRig rig;
    const Hotkey controlOptionA{/* the A key */ 0, Hotkey::control | Hotkey::option, "A"};
    editSettings(rig, [&](StageSettings& settings) {
        settings.stageHotkey = Hotkey{keyCodeF, 0, "F"};
        auto prefs = settings.prefs(SwitchKind::keepAwake);
        prefs.hotkey = controlOptionA;
        settings.setPrefs(SwitchKind::keepAwake, prefs);
    });
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    EXPECT_TRUE(holdsHotKey(rig, controlOptionA.keyCode, controlOptionA.modifiers));
    EXPECT_FALSE(holdsHotKey(rig, keyCodeF, 0));

    press(rig, "f");
    EXPECT_FALSE(LiveAppRig::waitUntil([&] { return testkit::showChanges(rig)["dock hidden"]; }, 3));
    EXPECT_TRUE(rig.runSheets().empty());
    // Not another app's: nothing says a hotkey is taken.
    ASSERT_TRUE(rig.openSettingsOn("Switches"));
    ASSERT_TRUE(rig.waitForElement("text", "Keep Awake"));
    for (const auto& element : rig.elements()) {
        EXPECT_EQ(element.label.find("already used by another app"), std::string::npos) << element.label;
    }

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveAppKeys, TheBackdropsHotkeyTypedInKeepAwakesFieldIsRecordedAndLeavesTheBackdropOff) {
    LiveAppRig rig;
    const Hotkey controlOptionB{/* the B key */ 11, Hotkey::control | Hotkey::option, "B"};
    editSettings(rig, [&](StageSettings& settings) {
        auto prefs = settings.prefs(SwitchKind::backdrop);
        prefs.hotkey = controlOptionB;
        settings.setPrefs(SwitchKind::backdrop, prefs);
    });
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    ASSERT_TRUE(rig.openSettingsOn("Switches"));
    ASSERT_TRUE(rig.waitForElement("text", "Keep Awake"));
    const auto field = hotkeyFieldOf(rig, "Keep Awake");
    ASSERT_TRUE(field);

    rig.clickOn(*field);
    press(rig, "ctrl+opt+b");
    EXPECT_TRUE(LiveAppRig::waitUntil(
        [&] {
            return SettingsFile::load(rig.support() / "settings.json").prefs(SwitchKind::keepAwake).hotkey ==
                   controlOptionB;
        },
        LiveAppRig::settleTime));
    EXPECT_FALSE(LiveAppRig::waitUntil([&] { return backdropIsUp(rig); }, 2));

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

StageSettings saved(LiveAppRig& rig) {
    return SettingsFile::load(rig.support() / "settings.json");
}

// The entries of the open menu, in its order; none while no menu is open.
std::vector<LiveAppRig::Element> menuEntries(LiveAppRig& rig) {
    std::vector<LiveAppRig::Element> entries;
    for (const auto& element : rig.elements()) {
        if (element.role == "menuitem") {
            entries.push_back(element);
        }
    }
    return entries;
}

bool menuIsOpen(LiveAppRig& rig) {
    return !menuEntries(rig).empty();
}

TEST(LiveAppKeys, WhileAFieldRecordsTheAutoOffPopUpTakesItsKeysAndTheRecordingGoesOnOnceItCloses) {
    LiveAppRig rig;
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    ASSERT_TRUE(rig.openSettingsOn("Switches"));
    ASSERT_TRUE(rig.waitForElement("text", "Keep Awake"));
    const auto field = hotkeyFieldOf(rig, "Keep Awake");
    const auto popUp = controlOf(rig, "Keep Awake", "popup", "Auto-off");
    ASSERT_TRUE(field && popUp);
    const auto keepAwake = [&] { return saved(rig).prefs(SwitchKind::keepAwake); };
    ASSERT_EQ(keepAwake().autoOffMinutes, std::nullopt); // "Stays on", then 5 min and 15 min

    // ↓ ↓ Return in the pop-up opened while the field records: chosen, saved, the menu gone.
    rig.clickOn(*field);
    rig.clickOn(popUp->frame);
    ASSERT_TRUE(rig.waitForElement("menuitem", "Off after 15 min"));
    press(rig, "down");
    press(rig, "down");
    rig.screenshot("keys-auto-off-open-while-recording.png"); // the field asks for nothing
    press(rig, "return");
    EXPECT_TRUE(
        LiveAppRig::waitUntil([&] { return keepAwake().autoOffMinutes == 15; }, LiveAppRig::settleTime));
    EXPECT_FALSE(menuIsOpen(rig));
    EXPECT_EQ(keepAwake().hotkey, std::nullopt);
    const auto shown = controlOf(rig, "Keep Awake", "button", "Hotkey");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->value, "None");

    // Escape closes the menu alone; the field still records, and the next combination is its.
    rig.clickOn(popUp->frame);
    ASSERT_TRUE(rig.waitForElement("menuitem", "Stays on"));
    press(rig, "escape");
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return !menuIsOpen(rig); }, LiveAppRig::settleTime));
    press(rig, "ctrl+opt+cmd+k");
    const Hotkey controlOptionCommandK{/* the K key */ 40, Hotkey::control | Hotkey::option | Hotkey::cmd,
                                       "K"};
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return keepAwake().hotkey == controlOptionCommandK; },
                                      LiveAppRig::settleTime));
    EXPECT_EQ(keepAwake().autoOffMinutes, 15);

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveAppKeys, WhileTheShowsFieldRecordsTheAddMenuTakesItsKeysAndTheFirstEscapeClosesItAlone) {
    LiveAppRig rig;
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    // Scrolled to show both the start-when-open list's Add menu and, at the foot, the field.
    const auto field = cuesPageHotkeyField(rig, 400);
    const auto add = rig.element("menu", "Add");
    ASSERT_TRUE(field && add);
    ASSERT_TRUE(saved(rig).detection.startWhenOpen.empty());

    // ↓ ↓ Return in the Add menu opened while the field records adds its second app.
    rig.clickOn(*field);
    rig.clickOn(*add);
    std::vector<LiveAppRig::Element> entries;
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return (entries = menuEntries(rig)).size() >= 2; },
                                      LiveAppRig::settleTime));
    for (const std::string key : {"down", "down", "return"}) {
        press(rig, key);
    }
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return saved(rig).detection.startWhenOpen.size() == 1; },
                                      LiveAppRig::settleTime));
    const auto added = saved(rig).detection.startWhenOpen;
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(KnownApps::name(added.front()).value_or(added.front()), entries[1].label);
    EXPECT_FALSE(menuIsOpen(rig));
    EXPECT_EQ(saved(rig).stageHotkey, Hotkey::defaultStage());
    const auto shown = controlOf(rig, "Hotkey", "button", "Hotkey");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->value, "⌃⌥⌘S");

    // The first Escape closes the menu, the second ends the recording: the show's hotkey then
    // raises the curtain instead of being recorded. The added app's row has moved the menu down.
    const auto addAnother = rig.element("menu", "Add");
    ASSERT_TRUE(addAnother);
    rig.clickOn(*addAnother);
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return menuIsOpen(rig); }, LiveAppRig::settleTime));
    press(rig, "escape");
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return !menuIsOpen(rig); }, LiveAppRig::settleTime));
    press(rig, "escape");
    press(rig, "ctrl+opt+cmd+s");
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return testkit::showIsOnTheMac(rig); }, LiveAppRig::settleTime))
        << testkit::describe(rig);
    EXPECT_EQ(saved(rig).detection.startWhenOpen, added);

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

TEST(LiveAppKeys, CommandASelectsAllInASettingsFieldAndCommandWClosesTheWindow) {
    LiveAppRig rig;
    rig.launch();
    ASSERT_TRUE(rig.waitUntilLive(rig.pid()));
    ASSERT_TRUE(rig.openSettingsOn("Quiet"));
    const auto field = rig.waitForElement("textfield", "Shortcut that turns it on");
    ASSERT_TRUE(field);

    rig.clickOn(*field);
    press(rig, "cmd+a");
    press(rig, "x");
    EXPECT_TRUE(LiveAppRig::waitUntil(
        [&] { return SettingsFile::load(rig.support() / "settings.json").focusOnShortcut == "x"; },
        LiveAppRig::settleTime));

    press(rig, "cmd+w");
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return !rig.ourWindow(0, 660); }, LiveAppRig::settleTime));

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

} // namespace
} // namespace corvelane
