// The scenes after store A: crash recovery, the real system in a test run, the screen, no
// microphone.
#include "Corvelane/Launch/Harness.hpp"
#include "Corvelane/RealStage/RealStageSystem.hpp"
#include "Corvelane/RealSystem/AppleScript.hpp"
#include "Corvelane/RealSystem/FocusShortcuts.hpp"
#include "Corvelane/RealSystem/WindowList.hpp"
#include "Corvelane/Scenery/Scenery.hpp"
#include "Corvelane/SelfTest/Scenario.hpp"
#include "CorvelaneCore/Effects/StageError.hpp"
#include "CorvelaneCore/Stage/CaptureRules.hpp"
#include "Platform/Host/Host.hpp"
#include "Platform/Runtime/ManualScheduler.hpp"
#include "Platform/Screen/EventSystem.hpp"
#include "Platform/Screen/WindowServer.hpp"

#include <unistd.h>

namespace corvelane::SelfTest {

namespace {

// Whether `action` throws the refusal of a test run (any other outcome is not one).
template <class Action>
bool refused(Action&& action) {
    try {
        action();
    } catch (const StageError& error) {
        return std::holds_alternative<StageError::RefusedInTestRun>(error.value());
    } catch (...) {
        return false;
    }
    return false;
}

std::string targetOf(EffectKind kind) {
    switch (kind) {
    case EffectKind::appHidden:
        return "com.apple.finder#1#Finder";
    case EffectKind::displayMode:
        return "1";
    default:
        return "";
    }
}

} // namespace

void Scenario::crashScenes() {
    const auto crash = dir_ / "crash";
    std::error_code ignored;
    std::filesystem::remove_all(crash, ignored);
    const auto mac = demoMac();
    const auto baseline = mac->state(true);
    const auto storeB = filedStore(Harness::demoNow(), crash, mac);
    storeB->startShow("Started from the menu", std::nullopt);
    storeB->setSwitch(SwitchKind::muteMic, true);
    check(exists("journal.json", crash), "crash fixture: journal on disk mid-show");

    // Store B is never shut down: the next launch finds its journal.
    mac->processDied();
    const auto storeC = filedStore(addSeconds(Harness::demoNow(), 600), crash, mac);
    storeC->setRecovered(storeC->show().recoverAtLaunch());
    check(mac->state(true) == baseline, "next launch puts everything back");
    const auto& recovered = storeC->recovered();
    check(recovered && recovered->reason == EndReason::recovered && !exists("journal.json", crash),
          "recovery run sheet recorded, journal cleared");
    render(storeC, "recovered");
}

void Scenario::macScenes() {
    // A Mac of its own in memory: a change that got past a refusal would land there, never on
    // the emulated Mac.
    const auto host = platform::host::Host::inMemory();
    MacContext context(host);
    platform::screen::WindowServer server(host, {static_cast<std::int32_t>(::getpid()), "Corvelane"});
    platform::screen::EventSystem events(server);
    platform::runtime::ManualScheduler scheduler;
    const auto scenery = std::make_shared<Scenery>(context, server, events, scheduler);
    RealStageSystem real(context, *scenery);

    int refusals = 0;
    for (const EffectKind kind : allEffectKinds) {
        refusals +=
            refused([&] { real.write(EffectKey(kind, targetOf(kind)), JournalValue::boolean(true)); });
    }
    const auto kinds = std::to_string(allEffectKinds.size());
    check(refusals == static_cast<int>(allEffectKinds.size()),
          "the real system refused all " + kinds + " kinds of change (" + std::to_string(refusals) + ")");
    check(refused([&] { real.startScreenSaver(); }), "and won't start the screen saver");
    check(refused([&] { context.keepAwake.hold(); }) && !context.keepAwake.isHolding(),
          "no power assertion is taken");
    check(FocusShortcuts::installed(context, false).empty() && !AppleScript::number(context, "1"),
          "no shortcuts or AppleScript run");
    check(AppleScript::systemEventsPermission(context) == AppleScript::Permission::undetermined,
          "no Automation check is made");
}

void Scenario::windowListLine() {
    // The screen the live app sees, copied as it is now, so that reading it can change nothing
    // there: not even this process's own app or windows are added.
    MacContext context(platform::host::Host::copyOf(screen_));
    CaptureSnapshot snapshot;
    snapshot.windows = WindowList::windows(context);
    snapshot.displays = WindowList::displays(context);
    snapshot.selfPID = static_cast<std::int32_t>(::getpid());
    const auto source = CaptureRules::evaluate(snapshot, DetectionOptions());
    check(true, "read " + std::to_string(snapshot.windows.size()) + " on-screen windows; detector says: " +
                    (source ? source->sentence() : "nothing is being shared"));
}

void Scenario::noMicrophoneScenes() {
    const auto mac = std::make_shared<FakeStageSystem>(std::vector<AppInfo>{}, "com.apple.Keynote",
                                                       std::vector<DisplayID>{1});
    const auto store = StageStore::demo(Harness::demoNow(), std::nullopt, StageSettings(), mac, false);
    store->toggleSwitch(SwitchKind::muteMic);
    const auto& notes = store->board().notes();
    const auto note = notes.find(SwitchKind::muteMic);
    check(note != notes.end() && note->second == "No microphone found", "no microphone: explained");
    render(store, "empty");
}

} // namespace corvelane::SelfTest
