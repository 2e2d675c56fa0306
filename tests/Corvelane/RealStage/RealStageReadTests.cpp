/*
 * Checks what the real stage system reads from a fresh emulated Mac: the value each effect kind
 * reads back, whether each kind is ready or needs a permission or setup step with the sentence
 * explaining it, and the apps, displays and input device around the effects. The table tests reset
 * the host's faults and state to HostState::fresh() before each case's arrange step, so no case
 * sees another's edits or faults. An expected std::nullopt means the system could not read a value
 * for that key.
 */
#include "RealStageFixture.hpp"

using namespace corvelane;
using corvelane::testkit::appHiddenKey;
using corvelane::testkit::off;
using corvelane::testkit::on;
namespace pid = platform::host::emulatedPID;
using platform::host::ActivationPolicy;
using platform::host::AutomationGrant;
using platform::host::Fault;
using platform::host::HostCall;
using platform::host::HostState;

namespace {

class RealStageReadTest : public testkit::RealStageTest {
protected:
    // Wraps host->change so the table's arrange lambdas stay short.
    void edit(const std::function<void(HostState&)>& change) { host->change(change); }
};

} // namespace

// Each case names itself, arranges the host, gives the key to read and the value read must return;
// the name goes into any failure message.
TEST_F(RealStageReadTest, ReadsPerKind) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        EffectKey key;
        std::optional<JournalValue> expected;
    };
    // A Dock or style preference that is missing or of the wrong type reads as off, not as
    // unreadable; only a Boolean true Dock key or the text "Dark" reads as on.
    const std::vector<Case> cases = {
        {"Dock shown", [] {}, EffectKey(EffectKind::dockAutohide), off},
        {"Dock hidden", [&] { edit([](auto& s) { s.setPreference("com.apple.dock", "autohide", true); }); },
         EffectKey(EffectKind::dockAutohide), on},
        {"Dock key not a Boolean",
         [&] { edit([](auto& s) { s.setPreference("com.apple.dock", "autohide", "yes"); }); },
         EffectKey(EffectKind::dockAutohide), off},
        {"Dock key missing",
         [&] { edit([](auto& s) { s.setPreference("com.apple.dock", "autohide", std::nullopt); }); },
         EffectKey(EffectKind::dockAutohide), off},
        {"light: no style", [] {}, EffectKey(EffectKind::darkMode), off},
        {"\"Dark\"",
         [&] { edit([](auto& s) { s.setPreference(".GlobalPreferences", "AppleInterfaceStyle", "Dark"); }); },
         EffectKey(EffectKind::darkMode), on},
        {"style not a text",
         [&] { edit([](auto& s) { s.setPreference(".GlobalPreferences", "AppleInterfaceStyle", 1); }); },
         EffectKey(EffectKind::darkMode), off},
        {"alert volume 75", [] {}, EffectKey(EffectKind::alertVolume), JournalValue::number(0.75)},
        {"alert volume unreadable",
         [&] {
             // Any fault on running a script leaves the alert volume unreadable; without it the
             // fresh state's volume of 75 reads as 0.75.
             host->injectFault(HostCall::scriptExecute, {-1, std::nullopt, 1});
         },
         EffectKey(EffectKind::alertVolume), std::nullopt},
        {"microphone live", [] {}, EffectKey(EffectKind::micMute, "BuiltInMicrophoneDevice"), off},
        {"microphone muted", [&] { edit([](auto& s) { s.audioDevice(73)->inputMute.value = 1; }); },
         EffectKey(EffectKind::micMute, "BuiltInMicrophoneDevice"), on},
        {"microphone unplugged", [] {}, EffectKey(EffectKind::micMute, "USB"), std::nullopt},
        {"mute unreadable",
         [&] {
             // The fault is limited to the audio property call with detail "mute", so device
             // listing still works and only the mute value fails.
             host->injectFault(HostCall::audioGetProperty, {-1, std::nullopt, 1}, "mute");
         },
         EffectKey(EffectKind::micMute, "BuiltInMicrophoneDevice"), std::nullopt},
        {"Do Not Disturb on, never readable", [&] { edit([](auto& s) { s.doNotDisturb = true; }); },
         EffectKey(EffectKind::doNotDisturb), std::nullopt},
        {"app shown", [] {}, appHiddenKey("com.apple.mail", pid::mail, "Mail"), off},
        {"app hidden", [&] { edit([](auto& s) { s.app(pid::mail)->hidden = true; }); },
         appHiddenKey("com.apple.mail", pid::mail, "Mail"), on},
        {"app gone", [] {}, EffectKey(EffectKind::appHidden, "com.apple.mail#999#Mail"), std::nullopt},
        {"pid of another app", [] {}, appHiddenKey("com.apple.mail", pid::safari, "Mail"), std::nullopt},
        {"app terminated", [&] { edit([](auto& s) { s.app(pid::mail)->terminated = true; }); },
         appHiddenKey("com.apple.mail", pid::mail, "Mail"), std::nullopt},
        {"display mode", [] {}, EffectKey(EffectKind::displayMode, "1"), JournalValue::number(1)},
        {"display without a current mode",
         [&] { edit([](auto& s) { s.displays.front().currentModeID.reset(); }); },
         EffectKey(EffectKind::displayMode, "1"), std::nullopt},
        {"display offline", [] {}, EffectKey(EffectKind::displayMode, "2"), std::nullopt},
        {"display not a number", [] {}, EffectKey(EffectKind::displayMode, "one"), std::nullopt},
        {"awake not held", [] {}, EffectKey(EffectKind::keepAwake), off},
        {"no overlay up", [] {}, EffectKey(EffectKind::spotlight), off},
        {"no divider, not tidied", [] {}, EffectKey(EffectKind::menuBarTidy), off},
    };
    // Faults go before the state reset, so no fault injected for an earlier case fires in the next
    // one.
    for (const auto& c : cases) {
        host->clearFaults();
        host->change([](auto& state) { state = HostState::fresh(); });
        c.arrange();
        EXPECT_EQ(system.read(c.key), c.expected) << c.name;
    }
}

TEST_F(RealStageReadTest, AvailabilityPerKind) {
    // The sentences are compared whole, so any change in wording must be made here too.
    const std::string automation = "Allow Corvelane to control System Events in System Settings \xE2\x80\xBA "
                                   "Privacy & Security \xE2\x80\xBA Automation";
    const std::string accessibility =
        "Allow Corvelane in System Settings \xE2\x80\xBA Privacy & Security \xE2\x80\xBA Accessibility";
    const std::string shortcuts = "Add the two Corvelane shortcuts (Settings \xE2\x80\xBA Quiet)";
    const std::string divider = "Turn on the menu bar divider (Settings \xE2\x80\xBA Menu Bar)";
    // g is copied into the returned lambda, because the parameter is gone by the time the case's
    // arrange runs.
    const auto grant = [&](AutomationGrant g) {
        return [&, g] { edit([g](auto& s) { s.automation["com.apple.systemevents"] = g; }); };
    };
    const auto addShortcut = [&](std::string name) {
        // Adds a shortcut that has only a name; for availability the name is what counts.
        edit([name](auto& s) { s.shortcuts.push_back({name, std::nullopt, {}, "", 0}); });
    };
    struct Case {
        const char* name;
        std::function<void()> arrange;
        EffectKind kind;
        Availability expected;
    };
    const std::vector<Case> cases = {
        {"Automation denied", grant(AutomationGrant::denied), EffectKind::dockAutohide,
         Availability::needsPermission(automation)},
        {"Automation denied (Dark Mode)", grant(AutomationGrant::denied), EffectKind::darkMode,
         Availability::needsPermission(automation)},
        {"Automation not asked yet", grant(AutomationGrant::notAsked), EffectKind::darkMode,
         Availability::ready()},
        {"no Automation descriptor",
         [&] {
             // Even with Automation denied, a fault on fetching the Automation descriptor leaves
             // the kind ready rather than asking for permission.
             grant(AutomationGrant::denied)();
             host->injectFault(HostCall::automationDescriptor);
         },
         EffectKind::dockAutohide, Availability::ready()},
        {"no microphone", [&] { edit([](auto& s) { s.defaultInput = 0; }); }, EffectKind::micMute,
         Availability::unavailable("No microphone")},
        {"microphone", [] {}, EffectKind::micMute, Availability::ready()},
        {"no shortcuts", [] {}, EffectKind::doNotDisturb, Availability::needsSetup(shortcuts)},
        {"one shortcut", [&] { addShortcut("Corvelane Quiet On"); }, EffectKind::doNotDisturb,
         Availability::needsSetup(shortcuts)},
        {"both shortcuts",
         [&] {
             addShortcut("Corvelane Quiet On");
             addShortcut("Corvelane Quiet Off");
         },
         EffectKind::doNotDisturb, Availability::ready()},
        {"no divider", [] {}, EffectKind::menuBarTidy, Availability::needsSetup(divider)},
        {"not trusted", [] {}, EffectKind::keyboardLock, Availability::needsPermission(accessibility)},
        {"trusted", [&] { edit([](auto& s) { s.accessibilityTrusted = true; }); }, EffectKind::keyboardLock,
         Availability::ready()},
    };
    for (const auto& c : cases) {
        host->clearFaults();
        host->change([](auto& state) { state = HostState::fresh(); });
        // The stored shortcut listing is also dropped, so the shortcuts a case adds are not hidden
        // behind a listing from an earlier case.
        mac.shortcutListing.reset();
        c.arrange();
        EXPECT_EQ(system.availability(c.kind), c.expected) << c.name;
    }
    // These kinds need no permission or setup in the fresh state, so each must be ready.
    for (const auto kind :
         {EffectKind::alertVolume, EffectKind::appHidden, EffectKind::displayMode, EffectKind::keepAwake,
          EffectKind::desktopIcons, EffectKind::backdrop, EffectKind::spotlight}) {
        EXPECT_EQ(system.availability(kind), Availability::ready()) << rawValue(kind);
    }

    // In a test run System Events counts as ready and the shortcut list is empty.
    useEnvironment(true);
    grant(AutomationGrant::denied)();
    EXPECT_EQ(system.availability(EffectKind::dockAutohide), Availability::ready());
    EXPECT_EQ(system.availability(EffectKind::doNotDisturb), Availability::needsSetup(shortcuts));
}

TEST_F(RealStageReadTest, TheMacAroundTheEffects) {
    // Hides one app, drops another app's name, and adds three apps that must not be listed: one
    // with no bundle ID, one marked in its sixth field, and this process's own accessory app.
    edit([this](auto& s) {
        s.app(pid::mail)->hidden = true;
        s.app(pid::slack)->name.reset();
        s.apps.push_back(
            {pid::firstLaunched, std::nullopt, "tool", false, ActivationPolicy::regular, false, false});
        s.apps.push_back({pid::firstLaunched + 1, "com.example.gone", "Gone", false,
                          ActivationPolicy::regular, true, false});
        s.apps.push_back({selfPID(), "app.ostrel.corvelane", "Corvelane", false, ActivationPolicy::accessory,
                          false, false});
    });
    // The app whose name was reset is listed under its bundle ID as name, and Mail carries its
    // hidden flag.
    EXPECT_EQ(system.runningApps(),
              (std::vector<AppInfo>{
                  {"com.apple.finder", "Finder", pid::finder, false, true},
                  {"com.apple.Safari", "Safari", pid::safari, false, true},
                  {"com.apple.mail", "Mail", pid::mail, true, true},
                  {"com.tinyspeck.slackmacgap", "com.tinyspeck.slackmacgap", pid::slack, false, true},
              }));

    EXPECT_EQ(system.displays(), std::vector<DisplayID>{1});
    EXPECT_EQ(system.mainDisplay(), 1u);
    // Display 1 has a 1920×1080 mode with value 2; no mode is 1000×1000, so that asks for nothing.
    EXPECT_EQ(system.displayModeValue({1920, 1080}, 1), JournalValue::number(2)); // the HiDPI one
    EXPECT_EQ(system.displayModeValue({1000, 1000}, 1), std::nullopt);
    EXPECT_EQ(system.defaultInputDevice(), "BuiltInMicrophoneDevice");
    // Without a UID on the default device, or with no default input at all, there is no default
    // input device.
    edit([](auto& s) { s.audioDevice(73)->uid.reset(); });
    EXPECT_EQ(system.defaultInputDevice(), std::nullopt);
    edit([](auto& s) { s.defaultInput = 0; });
    EXPECT_EQ(system.defaultInputDevice(), std::nullopt);
    // A test binary has no bundle, yet selfBundleID still holds the app's bundle ID.
    EXPECT_EQ(system.selfBundleID, "app.ostrel.corvelane"); // a test binary has no bundle

    // The front app is the last other app, even while this app's own window is in front.
    EXPECT_EQ(system.frontmostBundleID(), std::nullopt); // not started
    mac.frontTracker->start();
    host->activate(pid::mail);
    // This app's own activation is skipped, so Mail, activated before it, stays the front app.
    host->activate(selfPID());
    EXPECT_EQ(system.frontmostBundleID(), "com.apple.mail");
}
