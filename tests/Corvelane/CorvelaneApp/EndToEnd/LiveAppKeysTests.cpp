// Keys typed into the built app from outside, as a person types them: Escape closes the dropdown
// and the app's menus (a countdown in the dropdown is cancelled first), a hotkey field records the
// combinations the app's own hot keys hold instead of acting on them and refuses a bare letter,
// and the settings window answers ⌘W and ⌘A.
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

// The frame of the first hotkey field after the text `row` in the app's elements.
std::optional<base::Rect> hotkeyFieldOf(LiveAppRig& rig, const std::string& row) {
    bool inRow = false;
    for (const auto& element : rig.elements()) {
        inRow = inRow || (element.role == "text" && element.label == row);
        if (inRow && element.role == "button" && element.label == "Hotkey") {
            return element.frame;
        }
    }
    return std::nullopt;
}

// The Cues page's hotkey field, in the settings window opened on that page; none when it never shows.
std::optional<base::Rect> cuesPageHotkeyField(LiveAppRig& rig) {
    const auto window = rig.openSettingsOn("Cues");
    if (!window) {
        return std::nullopt;
    }
    // The field is at the page's foot.
    rig.host({"scroll", std::to_string(static_cast<int>(window->midX())),
              std::to_string(static_cast<int>(window->midY())), "5000"});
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
        EXPECT_TRUE(LiveAppRig::waitUntil([&] { return !popUpShows(rig); }, 10)) << time;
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
        EXPECT_TRUE(LiveAppRig::waitUntil([&] { return !popUpShows(rig); }, 10)) << menu;
    }

    // Return raises the curtain, which counts down with the dropdown closed; open again, the
    // dropdown's Escape cancels the countdown and the dropdown stays.
    rig.clickOn(*item);
    press(rig, "return");
    rig.clickOn(*item);
    press(rig, "escape");
    EXPECT_TRUE(rig.waitForElement("group", "House open. Nothing is being shared."));
    EXPECT_TRUE(popUpShows(rig));
    EXPECT_FALSE(LiveAppRig::waitUntil([&] { return testkit::showChanges(rig)["dock hidden"]; }, 4));
    EXPECT_TRUE(rig.runSheets().empty());
    press(rig, "escape");
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return !popUpShows(rig); }, 10));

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
    ASSERT_TRUE(LiveAppRig::waitUntil([&] { return testkit::showIsOnTheMac(rig); }, 10))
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
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return SettingsFile::load(settingsFile).stageHotkey == f5; }, 10))
        << SettingsFile::load(settingsFile).stageHotkey.value_or(Hotkey{}).display();
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return holdsHotKey(rig, keyCodeF5, 0); }, 10));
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
        10));
    EXPECT_FALSE(LiveAppRig::waitUntil([&] { return backdropIsUp(rig); }, 2));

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
        [&] { return SettingsFile::load(rig.support() / "settings.json").focusOnShortcut == "x"; }, 10));

    press(rig, "cmd+w");
    EXPECT_TRUE(LiveAppRig::waitUntil([&] { return !rig.ourWindow(0, 660); }, 10));

    rig.signal(SIGTERM);
    EXPECT_EQ(rig.waitForExit(), 0);
}

} // namespace
} // namespace corvelane
