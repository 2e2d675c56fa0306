// Store A's scenes: one store over the demo Mac, carried from each scene to the next.
#include "Corvelane/Fixtures/DemoCapture.hpp"
#include "Corvelane/Launch/Harness.hpp"
#include "Corvelane/SelfTest/Scenario.hpp"
#include "CorvelaneCore/Stage/RunSheetFile.hpp"
#include "CorvelaneCore/Stage/SettingsFile.hpp"

#include <algorithm>
#include <cmath>

namespace corvelane::SelfTest {

namespace {

const std::string fromMenu = "Started from the menu";

// The front sheet's reason, or none while no sheet is kept; checks made after a later ending
// expect the front sheet to be that ending's.
std::optional<EndReason> firstReason(const StageStore& store) {
    const auto& sheets = store.show().sheets();
    return sheets.empty() ? std::nullopt : sheets.front().reason;
}

bool sourceNamed(const StageStore& store, const std::string& name) {
    const auto& source = store.show().source();
    return source && source->name == name;
}

// Text that does not parse as a URL is dropped, so the following check sees the store unchanged.
void link(StageStore& store, const std::string& text) {
    if (const auto url = base::Url::parse(text)) {
        store.handle(*url);
    }
}

// ["a", "b"]: the names in double quotes, separated by a comma and a blank.
std::string listed(const std::vector<std::string>& names) {
    // An empty list gives "[]".
    std::string out = "[";
    for (std::size_t i = 0; i < names.size(); ++i) {
        out += (i == 0 ? "\"" : ", \"") + names[i] + "\"";
    }
    return out + "]";
}

} // namespace

// Clears `state` so that files from an earlier run cannot feed these checks; roomToPlay already
// counted on this removal. The baseline is taken before the store exists, so later comparisons
// measure only what the shows changed.
void Scenario::stageScenes() {
    std::error_code ignored;
    const auto state = dir_ / "state";
    std::filesystem::remove_all(state, ignored);
    std::filesystem::create_directories(state, ignored);
    macA_ = demoMac();
    baseline_ = macA_->state(false);
    storeA_ = filedStore(Harness::demoNow(), state, macA_);

    // Order matters: each group starts from the store and Mac the previous group left.
    automaticShow();
    outsideCues();
    sharesAndLimits();
    switchesAndSettings();
}

void Scenario::automaticShow() {
    StageStore& store = *storeA_;
    FakeStageSystem& mac = *macA_;
    const auto state = dir_ / "state";

    render(storeA_, "idle");
    check(store.phase().isDark(), "starts with the house open");
    // Screenshots are no share: five seconds of them must leave the Mac unwritten.
    observe(store, DemoCapture::screenshot(), 5);
    check(store.phase().isDark() && mac.writeCount() == 0, "taking a screenshot doesn't start a show");
    // Three simulated seconds of a share frame are enough for an automatic start.
    observe(store, DemoCapture::zoomSharing(), 3);
    check(store.phase().isLive() && sourceNamed(store, "Zoom"),
          "Zoom's share frame starts the show (no countdown for automatic starts)");
    check(holds(mac, EffectKind::dockAutohide, true) && mac.dnd && holds(mac, EffectKind::desktopIcons, true),
          "Dock hidden, Do Not Disturb on, desktop icons covered");

    std::vector<std::string> visible;
    for (const AppInfo& app : mac.apps) {
        if (!app.isHidden) {
            visible.push_back(app.name);
        }
    }
    std::sort(visible.begin(), visible.end());
    const auto zoom = mac.app("us.zoom.xos");
    // The sharing app is expected under its listed name, or its bundle ID when the fake Mac does
    // not list it; sorting both lists makes the check independent of app order.
    std::vector<std::string> expected{"Keynote", "Tallowin", "Corvelane", zoom ? zoom->name : "us.zoom.xos"};
    std::sort(expected.begin(), expected.end());
    check(visible == expected,
          "only Keynote (front + kept), Zoom (sharing), Tallowin (recorder) and Corvelane stay visible: " +
              listed(visible));
    check(exists("journal.json", state), "journal on disk while live");
    render(storeA_, "live");

    // The five-second reconcile of a live show notices the change within eight seconds.
    mac.userSet(EffectKey(EffectKind::alertVolume), JournalValue::number(0.5));
    store.demoAdvance(8, 1);
    const auto& current = store.show().current();
    check(current && std::any_of(current->cues.begin(), current->cues.end(),
                                 [](const CueRecord& record) {
                                     return record.key.kind == EffectKind::alertVolume &&
                                            record.outcome == CueOutcome::leftAlone();
                                 }),
          "a hand-made change is noticed and marked “yours now”");
    render(storeA_, "live-left-alone");

    observe(store, DemoCapture::deskSnapshot(), 5);
    check(store.phase().isDark() && firstReason(store) == EndReason::captureEnded,
          "sharing stopped → curtain down");
    // The user's own 0.5 was left alone, so the baseline is expected back with only that key
    // changed, in the two-decimal form state() gives.
    auto expectedState = baseline_;
    expectedState["alertVolume"] = "0.50";
    check(mac.state(false) == expectedState, "everything put back except the alert volume the user chose");
    check(!exists("journal.json", state), "journal removed");
    // Read back from disk, not from the store, so the check proves the save.
    const auto saved = RunSheetFile::load(state / "runsheets.json");
    check(!saved.empty() && saved.front().reason == EndReason::captureEnded, "run sheet saved to disk");
    check(store.justEnded().has_value(), "the dropdown shows a curtain-down note");
    render(storeA_, "ended");
}

void Scenario::outsideCues() {
    StageStore& store = *storeA_;
    FakeStageSystem& mac = *macA_;

    store.startShow(fromMenu, std::nullopt);
    check(store.countdown() == 3 && mac.writeCount() >= 1 && store.director().entries().empty(),
          "manual start counts down 3·2·1 with nothing changed yet");
    render(storeA_, "standby");
    store.demoAdvance(3, 1);
    check(store.phase().isLive() && store.show().manual(), "live after the countdown");

    link(store, "corvelane://extend");
    const auto remaining = store.show().remaining();
    // 900 seconds is 15 minutes, with 2 seconds of slack for the time already elapsed.
    check(remaining && std::abs(*remaining - 900) < 2, "corvelane://extend adds 15 minutes");
    link(store, "corvelane://stop");
    check(store.phase().isDark(), "corvelane://stop");
    link(store, "corvelane://start");
    // The link starts a countdown; a start cue during it goes live at once.
    store.cue("start", "test");
    check(store.phase().isLive(), "corvelane://start, then a second cue skips the countdown");
    store.cue("toggle", "test");
    check(store.phase().isDark(), "a toggle cue stops it");
    link(store, "corvelane://switch/darkMode/on");
    check(holds(mac, EffectKind::darkMode, true) && store.board().isOn(SwitchKind::darkMode),
          "corvelane://switch/darkMode/on");
    // The lower-case name is what tests the case-insensitive switch match.
    link(store, "corvelane://switch/darkmode/off");
    check(holds(mac, EffectKind::darkMode, false), "…/off (case-insensitive)");
    link(store, "notcorvelane://start");
    check(store.phase().isDark(), "other schemes are ignored");
}

void Scenario::sharesAndLimits() {
    StageStore& store = *storeA_;

    observe(store, DemoCapture::zoomSharing(), 3);
    check(store.phase().isLive(), "Zoom again → live");
    store.stopShow();
    // After a stop by hand, the same share seen again for four seconds must not restart the show.
    observe(store, DemoCapture::zoomSharing(), 4);
    check(store.phase().isDark(), "stopped by hand: the same share doesn't restart it");
    // The desk snapshots end the first share, so the next share counts as new.
    observe(store, DemoCapture::deskSnapshot(), 5);
    observe(store, DemoCapture::chromeSharing(), 3);
    check(store.phase().isLive() && sourceNamed(store, "Chrome"), "a new share (Chrome) starts it again");

    store.stopShow();
    observe(store, DemoCapture::deskSnapshot(), 5);
    // A one-minute limit and no countdown: the menu start is live at once, and 61 seconds pass the
    // limit.
    store.editSettings([](StageSettings& settings) { settings.timeLimitMinutes = 1; });
    store.editSettings([](StageSettings& settings) { settings.countdown = false; });
    store.startShow(fromMenu, std::nullopt);
    store.demoAdvance(61, 1);
    check(store.phase().isDark() && firstReason(store) == EndReason::timeLimit,
          "the time limit ends the show");

    // The limit is cleared so the later shows end only by wake or by hand.
    store.editSettings([](StageSettings& settings) { settings.timeLimitMinutes.reset(); });
    observe(store, DemoCapture::zoomSharing(), 3);
    // Wake with no share observed since the automatic start must end that show.
    store.didWake();
    check(store.phase().isDark() && firstReason(store) == EndReason::captureEnded,
          "after wake with no share, an automatic show ends");
    store.startShow(fromMenu, std::nullopt);
    store.didWake();
    check(store.phase().isLive(), "a manual show survives wake");
    // A demo store has no overlays to rebuild for the new screens.
    store.show().displaysChanged();
    store.sync();
    check(store.phase().isLive(), "a display change mid-show is harmless");
}

void Scenario::switchesAndSettings() {
    StageStore& store = *storeA_;
    FakeStageSystem& mac = *macA_;
    const auto state = dir_ / "state";

    store.stopShow();
    store.editSettings([](StageSettings& settings) {
        // Prefs chosen so the switch turns itself off within the 61 seconds advanced below.
        settings.setPrefs(SwitchKind::keepAwake, SwitchPrefs{true, 1, std::nullopt});
    });
    store.toggleSwitch(SwitchKind::keepAwake);
    check(store.board().isOn(SwitchKind::keepAwake), "Keep Awake switch on");
    render(storeA_, "switch-on");
    store.demoAdvance(61, 1);
    check(!store.board().isOn(SwitchKind::keepAwake) && holds(mac, EffectKind::keepAwake, false),
          "auto-off after a minute");
    // Screen Saver Now acts once per toggle; the fake counts its starts.
    store.toggleSwitch(SwitchKind::screenSaver);
    check(mac.screenSaverStarts() == 1, "Screen Saver Now runs once");

    // The switch is on before the show, so the show's stop must leave its Dock change in place.
    store.toggleSwitch(SwitchKind::hideDock);
    store.startShow(fromMenu, std::nullopt);
    store.stopShow();
    check(holds(mac, EffectKind::dockAutohide, true),
          "a switch on before the show keeps its change after it");
    store.toggleSwitch(SwitchKind::hideDock);
    check(holds(mac, EffectKind::dockAutohide, false), "switch off restores it");

    // Switches to the switch page only for this render, then back home.
    store.setRoute(PopoverRoute::switches);
    render(storeA_, "all-switches");
    store.setRoute(PopoverRoute::home);

    store.editSettings([](StageSettings& settings) { settings.plan.darkMode = true; });
    store.editSettings([](StageSettings& settings) { settings.keepVisible.push_back("com.apple.Notes"); });
    // Loaded from the file, so the check proves both edits reached disk.
    const StageSettings saved = SettingsFile::load(state / "settings.json");
    const auto& kept = saved.keepVisible;
    check(saved.plan.darkMode && std::find(kept.begin(), kept.end(), "com.apple.Notes") != kept.end(),
          "settings saved to disk");
    // Flips the dark-mode plan set to true just above.
    store.togglePlan(EffectKind::darkMode);
    check(!store.settings().plan.darkMode, "cue list lamp toggles the plan");
}

} // namespace corvelane::SelfTest
