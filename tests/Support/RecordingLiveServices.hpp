/*
 * A recording test double for LiveServices. Most overrides append a text entry to `calls` through
 * note, which then runs onCall with that entry. Queries answer from public fields a test sets
 * beforehand. Handlers the store passes in (scenery callbacks, the front tracker, system events,
 * hotkey entries) are kept in public fields so the test can fire them later. bundleIdentifier,
 * runsFromAppBundle and reduceMotion only answer and leave no entry.
 */
#pragma once

#include "Corvelane/Store/LiveServices.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace corvelane::testkit {

// Notes every call a live store makes to the app around it, in order, and answers from fields a
// test sets. The callbacks the store hands over are kept so a test can fire them.
class RecordingLiveServices : public LiveServices {
public:
    // "startFrontTracker", "setDividerInstalled(true)", "registerHotkeys(1,105)", …
    std::vector<std::string> calls;
    // Runs after each call is noted, with its entry.
    std::function<void(const std::string&)> onCall;

    // The answer of bundleIdentifier; a test can set it to nullopt to model a process with no
    // identifier.
    std::optional<std::string> bundleID = std::string("app.ostrel.corvelane");
    bool fromAppBundle = true;
    bool backdropUp = false;
    bool reduce = false;
    CaptureSnapshot snapshot;
    // Any id listed here comes back from registerHotkeys as a failure.
    std::set<std::uint32_t> takenHotkeys;
    // Returned unchanged by setLoginItem; empty unless a test sets it.
    std::optional<std::string> loginItemFailure;

    // Each is filled by its matching override, and a later call replaces the earlier value.
    SceneryCallbacks scenery;
    std::function<void()> frontChanged;
    SystemEvents events;
    std::vector<HotkeyEntry> hotkeys;

    // Counts exact matches only, so "showCountdown" does not count "showCountdown(5)"; pass the
    // whole entry with its arguments.
    int count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    // The calls, leaving out those a store makes on every sync.
    std::vector<std::string> actions() const {
        std::vector<std::string> result;
        // rfind(…, 0) is a prefix test, so every showCountdown entry goes whatever its seconds.
        // For example, {"observe", "showCountdown(3)", "hideBackdrop", "updateStatusItem"} gives
        // {"observe", "hideBackdrop"}.
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(result), [](const std::string& call) {
            return call != "updateStatusItem" && call != "hideCountdown" &&
                   call.rfind("showCountdown", 0) != 0;
        });
        return result;
    }

    std::optional<std::string> bundleIdentifier() override { return bundleID; }
    bool runsFromAppBundle() override { return fromAppBundle; }

    // The callbacks are stored before the entry is noted, so an onCall hook can already fire them.
    void setSceneryCallbacks(SceneryCallbacks callbacks) override {
        scenery = std::move(callbacks);
        note("setSceneryCallbacks");
    }
    bool backdropIsUp() override {
        note("backdropIsUp");
        return backdropUp;
    }
    void hideBackdrop() override { note("hideBackdrop"); }
    void showBackdrop() override { note("showBackdrop"); }
    void orderBackdropBehindFront() override { note("orderBackdropBehindFront"); }
    void showCountdown(std::int64_t seconds) override {
        note("showCountdown(" + std::to_string(seconds) + ")");
    }
    void hideCountdown() override { note("hideCountdown"); }
    void screensChanged() override { note("screensChanged"); }

    CaptureSnapshot windowSnapshot(const DetectionOptions&) override {
        note("windowSnapshot");
        return snapshot;
    }
    // As with the scenery callbacks, onChange is kept before noting, so a hook running on this
    // entry can call frontChanged.
    void startFrontTracker(std::function<void()> onChange) override {
        frontChanged = std::move(onChange);
        note("startFrontTracker");
    }

    void installStatusItem(StageStore&) override { note("installStatusItem"); }
    void updateStatusItem(StageStore&) override { note("updateStatusItem"); }
    void closeDropdown() override { note("closeDropdown"); }
    void showSettingsWindow() override { note("showSettingsWindow"); }
    void terminate() override { note("terminate"); }

    void setDividerInstalled(bool installed) override {
        note(std::string("setDividerInstalled(") + (installed ? "true" : "false") + ")");
    }

    // Notes the ids in entry order, joined by commas: ids 1 and 105 give "registerHotkeys(1,105)",
    // and an empty list gives "registerHotkeys()". It returns, in entry order, the ids found in
    // takenHotkeys, which is empty when none is taken.
    std::vector<std::uint32_t> registerHotkeys(std::vector<HotkeyEntry> entries) override {
        hotkeys = std::move(entries);
        std::string ids;
        std::vector<std::uint32_t> failures;
        for (const auto& entry : hotkeys) {
            ids += (ids.empty() ? "" : ",") + std::to_string(entry.id);
            if (takenHotkeys.count(entry.id) != 0) {
                failures.push_back(entry.id);
            }
        }
        note("registerHotkeys(" + ids + ")");
        return failures;
    }

    std::optional<std::string> setLoginItem(bool enabled) override {
        note(std::string("setLoginItem(") + (enabled ? "true" : "false") + ")");
        return loginItemFailure;
    }

    void relistShortcuts() override { note("relistShortcuts"); }

    bool reduceMotion() override { return reduce; }

    void observe(SystemEvents handlers) override {
        events = std::move(handlers);
        note("observe");
    }

private:
    // The entry is pushed before onCall runs, so the hook sees it already counted in calls.
    void note(std::string call) {
        calls.push_back(std::move(call));
        if (onCall) {
            onCall(calls.back());
        }
    }
};

} // namespace corvelane::testkit
