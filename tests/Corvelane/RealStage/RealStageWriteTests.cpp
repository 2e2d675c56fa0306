/*
 * Checks how the real stage system writes effects to a fresh emulated Mac. The tests cover the
 * exact AppleScript sources it compiles for the Dock, dark mode and the alert volume, and the
 * values it refuses before any host call. They also cover the sentence each injected host fault
 * turns into, and round trips through devices, apps, displays, the keep-awake power assertion, the
 * scenery overlays, the Focus shortcuts and the screen saver. testkit::failure runs a call and
 * yields the message of what it raised; the tables reset faults and state per case the same way
 * the read tests do.
 */
#include "RealStageFixture.hpp"

#include <cmath>
#include <limits>

using namespace corvelane;
using corvelane::testkit::appHiddenKey;
using corvelane::testkit::failure;
using corvelane::testkit::off;
using corvelane::testkit::on;
namespace pid = platform::host::emulatedPID;
using platform::host::AutomationGrant;
using platform::host::Fault;
using platform::host::HostCall;
using platform::host::HostState;

namespace {

// Adds nothing to the shared fixture; the name only groups these tests.
class RealStageWriteTest : public testkit::RealStageTest {};

const EffectKey dock(EffectKind::dockAutohide);
const EffectKey dark(EffectKind::darkMode);
const EffectKey alert(EffectKind::alertVolume);
const EffectKey builtInMic(EffectKind::micMute, "BuiltInMicrophoneDevice");
// Display "1" is the only display of the fresh Mac.
const EffectKey mainDisplay(EffectKind::displayMode, "1");

// The value is appended after the trailing space, so the scripts end in "true" or "false".
const std::string dockScript = "tell application \"System Events\" to set autohide of dock preferences to ";
const std::string darkScript =
    "tell application \"System Events\" to tell appearance preferences to set dark mode to ";
// Both a denied grant and a refusal while the script runs must give this one sentence.
const std::string automationSentence =
    "Not allowed to control System Events (Privacy & Security \xE2\x80\xBA Automation)";

} // namespace

TEST_F(RealStageWriteTest, ScriptsCarryOnlyTrueFalseOrAWholeNumber) {
    struct Case {
        const char* name;
        EffectKey key;
        JournalValue value;
        std::string script; // sent byte for byte
        JournalValue readBack;
    };
    const std::vector<Case> cases = {
        {"hide the Dock", dock, on, dockScript + "true", on},
        {"a number is not true", dock, JournalValue::number(1), dockScript + "false", off},
        {"a text is not true", dock, JournalValue::text("true"), dockScript + "false", off},
        {"dark", dark, on, darkScript + "true", on},
        {"light", dark, off, darkScript + "false", off},
        {"a half rounds away from zero", alert, JournalValue::number(0.125), "set volume alert volume 13",
         JournalValue::number(0.13)},
        {"three quarters", alert, JournalValue::number(0.75), "set volume alert volume 75",
         JournalValue::number(0.75)},
        {"silent", alert, JournalValue::number(0), "set volume alert volume 0", JournalValue::number(0)},
    };
    for (const auto& c : cases) {
        // Calls are cleared first, so sentScripts holds only the one script of this case's write.
        host->clearCalls();
        EXPECT_EQ(system.write(c.key, c.value), std::nullopt) << c.name;
        EXPECT_EQ(sentScripts(), std::vector<std::string>{c.script}) << c.name;
        EXPECT_EQ(system.read(c.key), c.readBack) << c.name;
    }
    // Reading the volume asks for it in the one form there is.
    host->clearCalls();
    // A read compiles exactly one script, which lets the exact-source checks above stay exact.
    system.read(alert);
    EXPECT_EQ(sentScripts(), std::vector<std::string>{"alert volume of (get volume settings)"});
}

TEST_F(RealStageWriteTest, ValuesNoScriptOrModeCanCarryAreRefusedBeforeAnythingRuns) {
    // Each case has a value the target cannot take: a non-number for the volume or a mode, a
    // number that is not finite, or one beyond the range.
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    struct Case {
        EffectKey key;
        JournalValue value;
    };
    const std::vector<Case> cases = {
        {alert, on},
        {alert, JournalValue::text("75")},
        {alert, JournalValue::number(nan)},
        {alert, JournalValue::number(inf)},
        {alert, JournalValue::number(-inf)},
        {alert, JournalValue::number(1e17)}, // 1e19 after ×100
        {alert, JournalValue::number(-1e17)},
        {mainDisplay, JournalValue::text("2")},
        {mainDisplay, JournalValue::number(nan)},
        {mainDisplay, JournalValue::number(inf)},
        {mainDisplay, JournalValue::number(2147483648.0)},
        {mainDisplay, JournalValue::number(-2147483649.0)},
    };
    for (const auto& c : cases) {
        host->clearCalls();
        EXPECT_EQ(failure([&] { system.write(c.key, c.value); }), "bad value")
            << c.key.description() << " = " << c.value.description();
        // A refusal happens before anything runs: no script is compiled and no display
        // configuration begins.
        EXPECT_TRUE(sentScripts().empty());
        EXPECT_EQ(host->callCount(HostCall::beginConfiguration), 0u);
    }
    // None of the refused volume writes changed the fresh state's volume of 75.
    EXPECT_EQ(host->state().alertVolume, 75);
    // The edges of the ranges still go through: whole mode ids truncate toward zero.
    host->clearCalls();
    // −2147483648.9 truncates toward zero to −2147483648, the int32 minimum, so it passes the
    // range check and fails only because no such mode exists.
    EXPECT_EQ(failure([&] { system.write(mainDisplay, JournalValue::number(-2147483648.9)); }),
              "That display mode is gone");
    // 2.9 truncates to mode 2.
    system.write(mainDisplay, JournalValue::number(2.9));
    EXPECT_EQ(system.read(mainDisplay), JournalValue::number(2));
}

TEST_F(RealStageWriteTest, FaultsBecomeTheirSentences) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        EffectKey key;
        JournalValue value;
        std::string expected;
    };
    // Returns a lambda, so the fault is injected only when the case's arrange runs, after the
    // state reset, not while the table is built.
    const auto inject = [this](HostCall call, Fault fault = {}, std::string detail = {}) {
        return [=, this] { host->injectFault(call, fault, detail); };
    };
    // Like inject, this delays the state edit until the case runs.
    const auto edit = [this](std::function<void(HostState&)> change) {
        return [=, this] { host->change(change); };
    };
    const std::vector<Case> cases = {
        // permission
        {"Automation denied",
         edit([](auto& s) { s.automation["com.apple.systemevents"] = AutomationGrant::denied; }), dark, on,
         automationSentence},
        {"Automation refused at run time", inject(HostCall::scriptExecute, {-1743, "whatever", 1}), dock, on,
         automationSentence},
        {"Accessibility not granted", [] {}, EffectKey(EffectKind::keyboardLock), on,
         "Allow Corvelane in Privacy & Security \xE2\x80\xBA Accessibility"},
        // script error
        {"script error with a message", inject(HostCall::scriptExecute, {-1728, "Can't get it.", 1}), dark,
         on, "Can't get it."},
        {"script error without one", inject(HostCall::scriptExecute, {-10810, std::nullopt, 1}), alert,
         JournalValue::number(0.5), "AppleScript error -10810"},
        {"script that does not compile", inject(HostCall::scriptCompile, {}), dock, off, "script"},
        // missing device
        {"microphone unplugged", [] {}, EffectKey(EffectKind::micMute, "USB-gone"), on, "<target gone>"},
        {"microphone list unreadable", inject(HostCall::audioDevices), builtInMic, on, "<target gone>"},
        {"mute refused", inject(HostCall::audioSetProperty, {}, "mute"), builtInMic, on,
         "The microphone wouldn't mute"},
        {"speakers cannot be muted", [] {}, EffectKey(EffectKind::micMute, "BuiltInSpeakerDevice"), on,
         "This microphone can't be muted"},
        {"display unplugged", [] {}, EffectKey(EffectKind::displayMode, "7"), JournalValue::number(2),
         "<target gone>"},
        {"display id not a number", [] {}, EffectKey(EffectKind::displayMode, "main"),
         JournalValue::text("x"), "<target gone>"},
        {"display id with a sign", [] {}, EffectKey(EffectKind::displayMode, "+1"), JournalValue::number(2),
         "<target gone>"},
        {"mode gone", [] {}, mainDisplay, JournalValue::number(99), "That display mode is gone"},
        {"display busy", inject(HostCall::beginConfiguration), mainDisplay, JournalValue::number(2),
         "Display busy"},
        {"resolution refused", inject(HostCall::completeConfiguration), mainDisplay, JournalValue::number(2),
         "The display refused that resolution"},
        {"no power assertion", inject(HostCall::createPowerAssertion), EffectKey(EffectKind::keepAwake), on,
         "Couldn't keep the Mac awake"},
        {"shortcut missing", [] {}, EffectKey(EffectKind::doNotDisturb), on,
         "The shortcut \xE2\x80\x9C"
         "Corvelane Quiet On\xE2\x80\x9D didn't run"},
        {"no divider", [] {}, EffectKey(EffectKind::menuBarTidy), on, "The menu bar divider is off"},
        // target gone
        {"app quit", [] {}, appHiddenKey("com.apple.Safari", pid::firstLaunched, "Safari"), on,
         "<target gone>"},
        {"pid reused by another app", [] {}, appHiddenKey("com.apple.Safari", pid::mail, "Safari"), on,
         "<target gone>"},
        {"app terminated", edit([](auto& s) { s.app(pid::safari)->terminated = true; }),
         appHiddenKey("com.apple.Safari", pid::safari, "Safari"), on, "<target gone>"},
        {"not an app target", [] {}, EffectKey(EffectKind::appHidden, "Safari"), on, "<target gone>"},
        {"app refuses to hide", edit([](auto& s) { s.app(pid::safari)->refusesHide = true; }),
         appHiddenKey("com.apple.Safari", pid::safari, "Safari"), on, "Safari wouldn't hide"},
        {"nameless app refuses to show", edit([](auto& s) {
             // With the name reset, the sentence falls back to "The app" instead of the app's
             // name.
             s.app(pid::mail)->refusesHide = true;
             s.app(pid::mail)->hidden = true;
             s.app(pid::mail)->name.reset();
         }),
         appHiddenKey("com.apple.mail", pid::mail, "Mail"), off, "The app wouldn't show"},
    };
    for (const auto& c : cases) {
        host->clearFaults();
        // Reset after clearing faults, as in the read tests, so each case starts from a fresh Mac
        // with no faults left over.
        host->change([](auto& state) { state = HostState::fresh(); });
        c.arrange();
        EXPECT_EQ(failure([&] { system.write(c.key, c.value); }), c.expected) << c.name;
    }
}

TEST_F(RealStageWriteTest, DevicesAppsDisplaysAndTheKeepAwakeHold) {
    system.write(builtInMic, on);
    EXPECT_EQ(system.read(builtInMic), on);
    system.write(builtInMic, off);
    EXPECT_EQ(system.read(builtInMic), off);

    const EffectKey safari = appHiddenKey("com.apple.Safari", pid::safari, "Safari");
    system.write(safari, on);
    EXPECT_EQ(system.read(safari), on);
    // Asking an app to hide that is hidden already answers false, and that is no failure.
    host->change([](auto& state) { state.app(pid::safari)->refusesHide = true; });
    system.write(safari, on);
    // Anything but true asks it to show.
    EXPECT_EQ(failure([&] { system.write(safari, JournalValue::text("yes")); }), "Safari wouldn't show");
    host->change([](auto& state) { state.app(pid::safari)->refusesHide = false; });
    system.write(safari, off);
    EXPECT_EQ(system.read(safari), off);

    system.write(mainDisplay, JournalValue::number(2));
    EXPECT_EQ(system.read(mainDisplay), JournalValue::number(2));
    // The mode change is recorded as owned by this process.
    EXPECT_EQ(host->state().displays.front().appMode->ownerPID, selfPID());

    const EffectKey awake(EffectKind::keepAwake);
    // Writing on twice still holds only one power assertion, and writing off releases it.
    system.write(awake, on);
    system.write(awake, on);
    EXPECT_EQ(system.read(awake), on);
    EXPECT_EQ(host->state().powerAssertions.size(), 1u);
    system.write(awake, off);
    EXPECT_EQ(system.read(awake), off);
    EXPECT_TRUE(host->state().powerAssertions.empty());
}

TEST_F(RealStageWriteTest, OverlaysGoThroughTheSceneryHub) {
    // keyboardLock needs Accessibility, so trust is granted before the loop.
    host->change([](auto& state) { state.accessibilityTrusted = true; });
    for (const auto kind :
         {EffectKind::desktopIcons, EffectKind::backdrop, EffectKind::spotlight, EffectKind::keyboardLock}) {
        const EffectKey key(kind);
        EXPECT_EQ(system.write(key, on), std::nullopt) << rawValue(kind);
        EXPECT_EQ(system.read(key), on) << rawValue(kind);
        EXPECT_TRUE(scenery->isOn(kind)) << rawValue(kind);
        // The number 1 is not true, so it turns the overlay off.
        system.write(key, JournalValue::number(1));
        EXPECT_EQ(system.read(key), off) << rawValue(kind);
    }
}

TEST_F(RealStageWriteTest, DoNotDisturbRunsTheShortcutsTheSettingsName) {
    ::setenv("TMPDIR", temp.path().c_str(), 1);
    host->change([](auto& state) {
        // "Focus On" reports the previous Focus, "Focus Off" prints nothing, and "Says Off" prints
        // the text "Off".
        state.shortcuts.push_back({"Focus On", true, platform::host::ShortcutOutput::previousFocus, "", 0});
        state.shortcuts.push_back({"Focus Off", false, platform::host::ShortcutOutput::nothing, "", 0});
        state.shortcuts.push_back({"Says Off", std::nullopt, platform::host::ShortcutOutput::text, "Off", 0});
    });
    StageSettings settings;
    settings.focusOnShortcut = "Focus On";
    settings.focusOffShortcut = "Focus Off";
    // The system reads settings through this lambda on each write, so changing settings later in
    // the test takes effect.
    system.settings = [&] { return settings; };
    const EffectKey quiet(EffectKind::doNotDisturb);

    // Writing on returns what the on-shortcut reported about the Focus before it, here off.
    EXPECT_EQ(system.write(quiet, on), off); // what the shortcut found before: no Focus
    EXPECT_TRUE(host->state().doNotDisturb);
    // Do Not Disturb stays unreadable even after the write, as in the read tests.
    EXPECT_EQ(system.read(quiet), std::nullopt);
    EXPECT_EQ(system.write(quiet, off), std::nullopt); // printed nothing
    EXPECT_FALSE(host->state().doNotDisturb);
    // A shortcut that prints "Off" is also taken as reporting off.
    settings.focusOnShortcut = "Says Off";
    EXPECT_EQ(system.write(quiet, on), off);
    ::unsetenv("TMPDIR");
}

TEST_F(RealStageWriteTest, ATestRunRefusesEveryWriteAndTheScreenSaverFirst) {
    useEnvironment(true);
    host->clearCalls();
    for (const auto kind : allEffectKinds) {
        // The value 1e300 would be a bad value for the volume, yet the test-run refusal comes
        // first, for every kind.
        EXPECT_EQ(failure([&] { system.write(EffectKey(kind, "x"), JournalValue::number(1e300)); }),
                  "<refused in test run>")
            << rawValue(kind);
    }
    EXPECT_EQ(failure([&] { system.startScreenSaver(); }), "<refused in test run>");
    // A test run makes no host call at all, not even for the screen saver.
    EXPECT_TRUE(host->calls().empty());
    // Reads still answer.
    EXPECT_EQ(system.read(dock), off);
}

TEST_F(RealStageWriteTest, ScreenSaver) {
    system.startScreenSaver();
    EXPECT_EQ(host->state().screenSaverStarts, 1);
    // The screen saver starts by opening the engine app at this path.
    EXPECT_EQ(host->calls().back().detail, "/System/Library/CoreServices/ScreenSaverEngine.app");
    // A fault on opening the app gives the screen saver sentence.
    host->injectFault(HostCall::openApplication);
    EXPECT_EQ(failure([&] { system.startScreenSaver(); }), "Couldn't start the screen saver");
}
