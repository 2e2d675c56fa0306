/*
 * Checks how SettingsFile turns StageSettings into a JSON file and back. Unreadable, missing or
 * non-object files give the defaults. A damaged value resets only its own top-level key, and takes
 * the whole enclosing object with it when it sits inside one. Saving writes sorted, indented keys
 * with exact golden bytes, drops absent optionals, and keeps the old file when a value can't be
 * written. The remaining tests cover switch preference defaults, how many effects a plan counts,
 * and how hotkeys display and when they may be used.
 */
#include "CorvelaneCore/Effects/Vocabulary.hpp"
#include "CorvelaneCore/Stage/SettingsFile.hpp"
#include "Support/TempDir.hpp"

#include <gtest/gtest.h>

namespace corvelane {
namespace {

using nlohmann::json;

// Every key away from its default, so a fallback shows.
StageSettings custom() {
    StageSettings s;
    s.autoStart = false;
    s.detection.watchBrowsers = false;
    s.detection.startWhenOpen = {"com.loom.desktop"};
    s.plan.darkMode = true;
    s.plan.keepAwake = false;
    s.plan.resolution = ResolutionPreset{1920, 1080};
    s.countdown = false;
    s.timeLimitMinutes = 45;
    s.showTimerInMenuBar = false;
    s.keepVisible = {"com.apple.Keynote", "com.apple.Notes"};
    // The arguments line up with the golden file's kind, colors, angle, picturePath, blur and dim;
    // 0x111111 is written there as 1118481.
    s.backdropStyle =
        BackdropStyle(BackdropStyle::Kind::picture, {0x111111}, 90, "/tmp/curtain.png", 12, 0.4);
    s.spotlightRadius = 80.5;
    s.spotlightDim = 0.3;
    // The golden file shows cmd | shift written as modifiers 768.
    s.setPrefs(SwitchKind::darkMode, SwitchPrefs{false, 10, Hotkey{2, Hotkey::cmd | Hotkey::shift, "D"}});
    s.setPrefs(SwitchKind::screenSaver, SwitchPrefs{true, std::nullopt, std::nullopt});
    s.stageHotkey = Hotkey{96, 0, "F5"};
    s.focusOnShortcut = "Quiet";
    s.focusOffShortcut = "Loud";
    s.launchAtLogin = true;
    s.menuBarDivider = true;
    return s;
}

// A decode failure is recorded by EXPECT_TRUE, then defaults are returned so the caller's
// comparison still runs.
StageSettings decoded(const json& j) {
    const auto s = SettingsFile::decode(j.dump());
    EXPECT_TRUE(s);
    return s.value_or(StageSettings());
}

TEST(SettingsFileTest, UnreadableOrNonObjectFilesGiveTheDefaults) {
    corvelane::testkit::TempDir folder;
    EXPECT_EQ(SettingsFile::load(std::nullopt), StageSettings());
    EXPECT_EQ(SettingsFile::load(folder.path() / "missing.json"), StageSettings());
    // A folder is not a readable file, so it also gives the defaults.
    EXPECT_EQ(SettingsFile::load(folder.path()), StageSettings());
    // Valid JSON that is not an object, such as an array or a string, is refused as a whole, as
    // are empty text and truncated text.
    for (const char* text :
         {"", "not json", "[]", "[{\"autoStart\": false}]", "\"text\"", "{\"autoStart\": false"}) {
        writeFileAtomically(folder.path() / "settings.json", text);
        EXPECT_EQ(SettingsFile::load(folder.path() / "settings.json"), StageSettings()) << text;
    }
}

TEST(SettingsFileTest, EmptyObjectHasNoShowHotkey) {
    StageSettings expected;
    // An empty object has no stageHotkey, which decodes as none, while default-constructed
    // settings carry Hotkey::defaultStage(); the two differ only there.
    expected.stageHotkey.reset();
    EXPECT_EQ(decoded(json::object()), expected);
    EXPECT_EQ(StageSettings().stageHotkey, Hotkey::defaultStage());
}

// Each damaged key falls back alone; every other key keeps what the file says.
TEST(SettingsFileTest, DamagedKeysFallBackOneByOne) {
    const StageSettings defaults;
    // pointer is a JSON pointer into the encoded custom(), and expect turns custom() into what the
    // decoder should give for that damage.
    struct Damage {
        const char* pointer;
        json value; // null pointer value with erase=true removes the member
        bool erase;
        std::function<void(StageSettings&)> expect;
    };
    // A bad value under detection, plan, backdropStyle or switches resets that whole object; for
    // example, /plan/darkMode = 1 gives StagePlan(). Top-level keys fall back alone. Numbers that
    // don't fit count as damage too: 18446744073709551615 is 2^64 − 1, and 4294967296 is 2^32, one
    // above the largest 32-bit unsigned value.
    const Damage cases[] = {
        {"/autoStart", "no", false, [&](StageSettings& s) { s.autoStart = defaults.autoStart; }},
        {"/autoStart", nullptr, false, [&](StageSettings& s) { s.autoStart = defaults.autoStart; }},
        {"/detection/startWhenOpen", {}, true, [&](StageSettings& s) { s.detection = DetectionOptions(); }},
        {"/plan/keepAwake", {}, true, [&](StageSettings& s) { s.plan = StagePlan(); }},
        {"/plan/darkMode", 1, false, [&](StageSettings& s) { s.plan = StagePlan(); }},
        {"/plan/resolution/width", "wide", false, [&](StageSettings& s) { s.plan = StagePlan(); }},
        {"/countdown", 0, false, [&](StageSettings& s) { s.countdown = true; }},
        {"/timeLimitMinutes", "45", false, [&](StageSettings& s) { s.timeLimitMinutes.reset(); }},
        {"/timeLimitMinutes", 45.5, false, [&](StageSettings& s) { s.timeLimitMinutes.reset(); }},
        {"/timeLimitMinutes", {}, true, [&](StageSettings& s) { s.timeLimitMinutes.reset(); }},
        {"/timeLimitMinutes", 18446744073709551615ULL, false,
         [&](StageSettings& s) { s.timeLimitMinutes.reset(); }},
        {"/showTimerInMenuBar", "false", false, [&](StageSettings& s) { s.showTimerInMenuBar = true; }},
        {"/keepVisible", json::array({"a", 1}), false, [&](StageSettings& s) { s.keepVisible.clear(); }},
        {"/backdropStyle/kind", "plaid", false,
         [&](StageSettings& s) { s.backdropStyle = BackdropStyle::standard(); }},
        {"/backdropStyle/dim",
         {},
         true,
         [&](StageSettings& s) { s.backdropStyle = BackdropStyle::standard(); }},
        {"/spotlightRadius", "big", false, [&](StageSettings& s) { s.spotlightRadius = 110; }},
        {"/spotlightDim", true, false, [&](StageSettings& s) { s.spotlightDim = 0.55; }},
        {"/switches/darkMode/pinned", {}, true, [&](StageSettings& s) { s.switches.clear(); }},
        {"/switches/darkMode/autoOffMinutes", -1.5, false, [&](StageSettings& s) { s.switches.clear(); }},
        {"/switches", json::array(), false, [&](StageSettings& s) { s.switches.clear(); }},
        {"/stageHotkey/modifiers", -1, false, [&](StageSettings& s) { s.stageHotkey.reset(); }},
        {"/stageHotkey/keyCode", 4294967296LL, false, [&](StageSettings& s) { s.stageHotkey.reset(); }},
        {"/stageHotkey", nullptr, false, [&](StageSettings& s) { s.stageHotkey.reset(); }},
        {"/focusOnShortcut", 5, false,
         [&](StageSettings& s) { s.focusOnShortcut = defaults.focusOnShortcut; }},
        {"/focusOffShortcut",
         {},
         true,
         [&](StageSettings& s) { s.focusOffShortcut = defaults.focusOffShortcut; }},
        {"/launchAtLogin", "true", false, [&](StageSettings& s) { s.launchAtLogin = false; }},
        {"/menuBarDivider", 1, false, [&](StageSettings& s) { s.menuBarDivider = false; }},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh encoding of custom(), so damage never carries over to the
        // next case.
        json file = json::parse(*SettingsFile::encode(custom()));
        const json::json_pointer pointer(c.pointer);
        if (c.erase) {
            // Removes the last token's member from its parent object, so the key is absent rather
            // than null.
            file[pointer.parent_pointer()].erase(pointer.back());
        } else {
            file[pointer] = c.value;
        }
        StageSettings expected = custom();
        c.expect(expected);
        // The message names the pointer and value of the failing case.
        EXPECT_EQ(decoded(file), expected) << c.pointer << " = " << c.value;
    }
}

TEST(SettingsFileTest, NumbersAndUnknownNames) {
    json file = json::parse(*SettingsFile::encode(custom()));
    // An integer in the file reads back as the double 200.0.
    file["spotlightRadius"] = 200;
    // Switch names the code doesn't know are kept and written back, while the unknown top-level
    // key and the unknown plan key are dropped.
    file["switches"]["someFutureSwitch"] = {{"pinned", true}};
    file["version"] = 9;
    file["plan"]["extra"] = "ignored";
    const StageSettings s = decoded(file);
    EXPECT_EQ(s.spotlightRadius, 200.0);
    EXPECT_EQ(s.switches.at("someFutureSwitch"), (SwitchPrefs{true, std::nullopt, std::nullopt}));
    EXPECT_EQ(s.plan, custom().plan);
    const json again = json::parse(*SettingsFile::encode(s));
    EXPECT_EQ(again["switches"]["someFutureSwitch"], json({{"pinned", true}}));
    EXPECT_FALSE(again.contains("version"));
}

// Keys sorted at every level of the written text.
void expectSortedKeys(const nlohmann::ordered_json& j, const std::string& where) {
    // ordered_json keeps keys in file order, where plain json would sort them on parse. Starting
    // from the empty string with EXPECT_LT also fails on a repeated key.
    if (j.is_object()) {
        std::string previous;
        for (const auto& [key, value] : j.items()) {
            EXPECT_LT(previous, key) << where;
            previous = key;
            expectSortedKeys(value, where + "/" + key);
        }
    } else if (j.is_array()) {
        for (const auto& element : j) {
            // Array elements are checked too, with [] added to the path.
            expectSortedKeys(element, where + "[]");
        }
    }
}

TEST(SettingsFileTest, SaveAndLoadRoundTrip) {
    corvelane::testkit::TempDir folder;
    // The nested folders don't exist yet, so save must create them.
    const auto location = folder.path() / "nested" / "Corvelane" / "settings.json";
    SettingsFile::save(custom(), location);
    EXPECT_EQ(SettingsFile::load(location), custom());
    const std::string text = *readWholeFile(location);
    expectSortedKeys(nlohmann::ordered_json::parse(text), "");
    // A newline shows the text is indented rather than written on one line.
    EXPECT_NE(text.find('\n'), std::string::npos);

    // Absent optionals are left out of the file rather than written as null.
    StageSettings sparse;
    sparse.stageHotkey.reset();
    sparse.backdropStyle.picturePath.reset();
    SettingsFile::save(sparse, location);
    const json written = json::parse(*readWholeFile(location));
    for (const char* key : {"timeLimitMinutes", "stageHotkey"}) {
        EXPECT_FALSE(written.contains(key)) << key;
    }
    EXPECT_FALSE(written["plan"].contains("resolution"));
    EXPECT_FALSE(written["backdropStyle"].contains("picturePath"));
    // The golden file's sixteen top-level keys, minus timeLimitMinutes and stageHotkey; switches
    // is still written even though it is empty here.
    EXPECT_EQ(written.size(), 14u);
    EXPECT_EQ(SettingsFile::load(location), sparse);
}

// Two-space indent, sorted keys and no trailing newline. Whole doubles keep a .0 (90.0, 12.0),
// while integer fields such as colors and keyCode don't. Detection and plan keys that custom()
// leaves alone show their defaults.
const char* const goldenFile = R"golden({
  "autoStart": false,
  "backdropStyle": {
    "angle": 90.0,
    "blur": 12.0,
    "colors": [
      1118481
    ],
    "dim": 0.4,
    "kind": "picture",
    "picturePath": "/tmp/curtain.png"
  },
  "countdown": false,
  "detection": {
    "startWhenOpen": [
      "com.loom.desktop"
    ],
    "treatCallsAsSharing": false,
    "watchBrowsers": false,
    "watchCalls": true,
    "watchSystemRecording": true,
    "watchTallowin": true
  },
  "focusOffShortcut": "Loud",
  "focusOnShortcut": "Quiet",
  "keepVisible": [
    "com.apple.Keynote",
    "com.apple.Notes"
  ],
  "launchAtLogin": true,
  "menuBarDivider": true,
  "plan": {
    "backdrop": false,
    "darkMode": true,
    "doNotDisturb": true,
    "hideDesktopIcons": true,
    "hideDock": true,
    "hideOtherApps": true,
    "keepAwake": false,
    "muteAlerts": true,
    "resolution": {
      "height": 1080,
      "width": 1920
    },
    "tidyMenuBar": false
  },
  "showTimerInMenuBar": false,
  "spotlightDim": 0.3,
  "spotlightRadius": 80.5,
  "stageHotkey": {
    "key": "F5",
    "keyCode": 96,
    "modifiers": 0
  },
  "switches": {
    "darkMode": {
      "autoOffMinutes": 10,
      "hotkey": {
        "key": "D",
        "keyCode": 2,
        "modifiers": 768
      },
      "pinned": false
    },
    "screenSaver": {
      "pinned": true
    }
  },
  "timeLimitMinutes": 45
})golden";

// The file's exact bytes for fixed settings: a change here changes what other versions read.
TEST(SettingsFileTest, GoldenFile) {
    testkit::TempDir folder;
    SettingsFile::save(custom(), folder / "settings.json");
    // readWholeFile gives an optional, so a missing file fails this comparison too.
    EXPECT_EQ(readWholeFile(folder / "settings.json"), goldenFile);
}

TEST(SettingsFileTest, UnwritableValueLeavesThePreviousFile) {
    corvelane::testkit::TempDir folder;
    const auto location = folder.path() / "settings.json";
    SettingsFile::save(custom(), location);
    const std::string before = *readWholeFile(location);
    StageSettings broken = custom();
    // Neither this unwritable radius nor the unwritable shortcut below may reach the file.
    broken.spotlightRadius = std::numeric_limits<double>::quiet_NaN();
    SettingsFile::save(broken, location);
    broken.spotlightRadius = 1;
    broken.focusOnShortcut = "\xff\xfe";
    SettingsFile::save(broken, location);
    EXPECT_EQ(*readWholeFile(location), before);
    // With no location, save must return without writing anything or failing.
    SettingsFile::save(custom(), std::nullopt);
}

TEST(StageSettingsTest, SwitchPreferenceDefaults) {
    StageSettings s;
    // prefs gives built-in defaults without storing them in switches.
    EXPECT_EQ(s.prefs(SwitchKind::lockKeyboard), (SwitchPrefs{false, 2, std::nullopt}));
    EXPECT_EQ(s.prefs(SwitchKind::muteMic), (SwitchPrefs{true, std::nullopt, std::nullopt}));
    EXPECT_EQ(s.prefs(SwitchKind::screenSaver), (SwitchPrefs{false, std::nullopt, std::nullopt}));
    EXPECT_EQ(s.pinnedSwitches(), defaultPinnedSwitches());
    EXPECT_TRUE(s.switches.empty());

    // setPrefs stores an entry even when it equals the default.
    s.setPrefs(SwitchKind::lockKeyboard, s.prefs(SwitchKind::lockKeyboard));
    EXPECT_EQ(s.switches.count("lockKeyboard"), 1u);
    s.setPrefs(SwitchKind::screenSaver, SwitchPrefs{true, std::nullopt, std::nullopt});
    s.setPrefs(SwitchKind::hideDock, SwitchPrefs{false, std::nullopt, std::nullopt});
    // hideDock has left the list, and screenSaver has joined it at the end.
    EXPECT_EQ(s.pinnedSwitches(),
              (std::vector<SwitchKind>{SwitchKind::hideDesktopIcons, SwitchKind::hideOtherApps,
                                       SwitchKind::darkMode, SwitchKind::doNotDisturb, SwitchKind::keepAwake,
                                       SwitchKind::muteMic, SwitchKind::spotlight, SwitchKind::screenSaver}));
}

TEST(StageSettingsTest, PlanCount) {
    StagePlan plan;
    // Six effects are on by default, and a resolution counts as one more.
    EXPECT_EQ(plan.count(), 6);
    plan.resolution = ResolutionPreset{1280, 720};
    EXPECT_EQ(plan.count(), 7);
    // Nine flags off and no resolution count as zero.
    plan = StagePlan{false, false, false, false, false, false, false, false, false, std::nullopt};
    EXPECT_EQ(plan.count(), 0);
}

TEST(HotkeyTest, DisplayAndUsability) {
    // Each row holds modifiers, key text, the expected display, and whether the hotkey may be
    // used. Display puts the modifier symbols before the key in the order ⌃⌥⇧⌘. Shift alone with a
    // letter is refused, while option or command alone is allowed. A bare key is usable only as F1
    // to F20, with an uppercase F, no leading zero and no sign.
    const std::tuple<std::uint32_t, const char*, const char*, bool> cases[] = {
        {Hotkey::shift | Hotkey::cmd, "K", "⇧⌘K", true},
        {0x1B00, "K", "⌃⌥⇧⌘K", true},
        {0x1900, "S", "⌃⌥⌘S", true},
        {Hotkey::shift, "A", "⇧A", false},
        {Hotkey::option, "A", "⌥A", true},
        {0x400, "A", "A", false},
        // Alone, only a function key may be taken: a bare letter, F included, may not.
        {0, "F5", "F5", true},
        {0, "F1", "F1", true},
        {0, "F20", "F20", true},
        {Hotkey::shift, "F12", "⇧F12", true},
        {0, "F", "F", false},
        {Hotkey::shift, "F", "⇧F", false},
        {0, "A", "A", false},
        {0, "F21", "F21", false},
        {0, "F0", "F0", false},
        {0, "F05", "F05", false},
        {0, "F-5", "F-5", false},
        {0, "F5X", "F5X", false},
        {0, "FX", "FX", false},
        {0, "f5", "f5", false},
        {Hotkey::option, "F", "⌥F", true},
        {Hotkey::cmd, "F", "⌘F", true},
    };
    for (const auto& [modifiers, key, display, usable] : cases) {
        // Key code 0 for every row; only the modifiers and the key text vary.
        const Hotkey hotkey{0, modifiers, key};
        EXPECT_EQ(hotkey.display(), display);
        EXPECT_EQ(hotkey.isUsable(), usable) << display;
    }
    // 6400 is 0x1900, the ⌃⌥⌘S row above, so the default stage hotkey shows as ⌃⌥⌘S.
    EXPECT_EQ(Hotkey::defaultStage(), (Hotkey{1, 6400, "S"}));
    // Hotkeys that differ only in key text must hash differently here.
    EXPECT_NE(std::hash<Hotkey>{}(Hotkey{1, 6400, "S"}), std::hash<Hotkey>{}(Hotkey{1, 6400, "T"}));
}

} // namespace
} // namespace corvelane
