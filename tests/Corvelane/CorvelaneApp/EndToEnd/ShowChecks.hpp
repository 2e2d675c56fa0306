#pragma once

#include "Foundation/AtomicFile.hpp"
#include "LiveAppRig.hpp"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace corvelane::testkit {

inline bool ourWindowAtLayer(LiveAppRig& rig, std::int64_t layer) {
    const auto& windows = rig.state().windows;
    return std::any_of(windows.begin(), windows.end(), [&](const auto& window) {
        return window.ownerPID == rig.pid() && window.layer == layer;
    });
}

// Each change of the plan, and whether it is in force on the Mac.
inline std::map<std::string, bool> showChanges(LiveAppRig& rig) {
    const auto& state = rig.state();
    const auto* mail = state.app(platform::host::emulatedPID::mail); // Safari, in front, stays
    return {
        {"dock hidden", state.preference("com.apple.dock", "autohide") == nlohmann::json(true)},
        {"do not disturb", state.doNotDisturb},
        {"alerts muted", state.alertVolume == 0},
        {"other apps hidden", mail && mail->hidden},
        {"dark mode",
         state.preference(".GlobalPreferences", "AppleInterfaceStyle") == nlohmann::json("Dark")},
        {"kept awake", !state.powerAssertions.empty()},
        {"backdrop", ourWindowAtLayer(rig, 0)},
        {"desktop covered", ourWindowAtLayer(rig, -2147483602)},
    };
}

// The app's glyphs in the menu bar as `corvelane-host list` gives them, one for each copy that
// went live.
inline std::vector<nlohmann::json> glyphs(LiveAppRig& rig) {
    std::vector<nlohmann::json> found;
    std::string output;
    if (rig.run(CORVELANE_HOST_TOOL, {"list"}, &output) != 0) {
        ADD_FAILURE() << output;
        return found;
    }
    const auto listed = nlohmann::json::parse(output);
    for (const auto& item : listed["statusItems"]) {
        if (item.value("autosaveName", "") == "CorvelaneMain") {
            found.push_back(item);
        }
    }
    return found;
}

inline bool showIsOnTheMac(LiveAppRig& rig) {
    const auto changes = showChanges(rig);
    return std::all_of(changes.begin(), changes.end(), [](const auto& change) { return change.second; });
}

inline std::string describe(LiveAppRig& rig) {
    std::string text;
    for (const auto& [change, on] : showChanges(rig)) {
        text += change + (on ? ": yes\n" : ": no\n");
    }
    return text;
}

// Until the Mac a person sees is as it was `before` and no journal is left; false when it never comes.
inline bool waitUntilPutBack(LiveAppRig& rig, const nlohmann::json& before) {
    return LiveAppRig::waitUntil([&] { return rig.userVisible() == before && !rig.journalExists(); },
                                 LiveAppRig::settleTime);
}

// Whether the journal on disk holds changes, each recorded as made (none still pending).
inline bool journalRecordsEachAsMade(const LiveAppRig& rig) {
    const auto text = base::readWholeFile(rig.support() / "journal.json");
    const auto journal = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    const auto entries = journal.is_object() ? journal.value("entries", nlohmann::json()) : nlohmann::json();
    return entries.is_array() && !entries.empty() &&
           std::none_of(entries.begin(), entries.end(),
                        [](const auto& entry) { return entry.value("state", "") == "pending"; });
}

// Launches the app and starts a share: whether the show is then on the Mac, and its journal has
// recorded the last change as made (a journal made unwritable before that refuses the show's own
// record, not what its end puts back).
inline bool launchIntoAShow(LiveAppRig& rig) {
    rig.launch();
    if (!rig.waitUntilLive(rig.pid())) {
        return false;
    }
    rig.startSharing();
    return LiveAppRig::waitUntil([&] { return showIsOnTheMac(rig) && journalRecordsEachAsMade(rig); },
                                 LiveAppRig::settleTime);
}

// Launches the app into a show, kills it with SIGKILL mid-show and ends the share: whether it
// got that far (the Mac is left as the killed copy had it).
inline bool killedMidShow(LiveAppRig& rig) {
    if (!launchIntoAShow(rig)) {
        return false;
    }
    rig.signal(SIGKILL);
    const bool killed = rig.waitForExit() == 128 + SIGKILL;
    rig.stopSharing();
    return killed;
}

// Kills the running copy with SIGKILL, ends the share and launches again (with `environment`):
// whether the copy was killed and the next one went live.
inline bool relaunchedAfterAKill(LiveAppRig& rig,
                                 const std::map<std::string, std::string>& environment = {}) {
    rig.signal(SIGKILL);
    const bool killed = rig.waitForExit() == 128 + SIGKILL;
    rig.stopSharing();
    rig.launch({}, environment);
    return killed && rig.waitUntilLive(rig.pid());
}

// The newest run sheet once the history holds `count` (the sheet is saved just after the Mac is
// put back); null when it never does.
inline nlohmann::json sheetNumber(LiveAppRig& rig, std::size_t count) {
    nlohmann::json sheets;
    LiveAppRig::waitUntil([&] { return (sheets = rig.runSheets()).size() >= count; }, LiveAppRig::settleTime);
    return sheets.size() == count ? sheets.front() : nlohmann::json();
}

// Each run sheet record of that kind: its outcome's case.
inline std::vector<std::string> outcomesOf(const nlohmann::json& records, const std::string& kind) {
    std::vector<std::string> outcomes;
    for (const auto& record : records) {
        if (record["key"]["kind"] == kind) {
            outcomes.push_back(record["outcome"].begin().key());
        }
    }
    return outcomes;
}

// The same of the records whose target is an app with that bundle id.
inline std::vector<std::string> outcomesOf(const nlohmann::json& records, const std::string& kind,
                                           const std::string& bundleID) {
    nlohmann::json ofApp = nlohmann::json::array();
    for (const auto& record : records) {
        if (record["key"].value("target", "").starts_with(bundleID + "#")) {
            ofApp.push_back(record);
        }
    }
    return outcomesOf(ofApp, kind);
}

// The run sheet that ended for `reason`; null when there is none.
inline nlohmann::json sheetEndedFor(const nlohmann::json& sheets, const std::string& reason) {
    for (const auto& sheet : sheets) {
        if (sheet.value("reason", "") == reason) {
            return sheet;
        }
    }
    return nullptr;
}

// The only sheet of the history once its strike holds `count` records of that kind (the late
// put-backs saved beside the first ones); null when that never comes.
inline nlohmann::json oneSheetStriking(LiveAppRig& rig, const std::string& kind, std::size_t count) {
    nlohmann::json sheets;
    const bool told = LiveAppRig::waitUntil(
        [&] {
            return (sheets = rig.runSheets()).size() == 1 &&
                   outcomesOf(sheets[0]["strike"], kind).size() == count;
        },
        LiveAppRig::settleTime);
    return told ? sheets[0] : nlohmann::json();
}

// The seconds the title shows (" m:ss" or " h:mm:ss"); absent when it shows none.
inline std::optional<double> titleSeconds(LiveAppRig& rig) {
    const std::string title = rig.listedStatusItem().value("title", "");
    double seconds = 0;
    std::size_t start = 1, parts = 0;
    while (title.size() > 1 && start <= title.size()) {
        const auto colon = std::min(title.find(':', start), title.size());
        seconds = seconds * 60 + std::stod(title.substr(start, colon - start));
        start = colon + 1;
        ++parts;
    }
    return parts >= 2 ? std::optional(seconds) : std::nullopt;
}

// The show's first extend set its end 15 minutes from then, each later one 15 minutes further,
// and less than 15 minutes have passed since: the time left, in quarter hours rounded up.
inline int extendsSeen(LiveAppRig& rig) {
    const auto left = titleSeconds(rig);
    return left ? static_cast<int>(std::ceil(*left / (15 * 60))) : -1;
}

// Until the title shows `expected` extends; what it shows last.
inline int waitForExtends(LiveAppRig& rig, int expected) {
    int seen = -1;
    LiveAppRig::waitUntil([&] { return (seen = extendsSeen(rig)) == expected; }, LiveAppRig::settleTime);
    return seen;
}

} // namespace corvelane::testkit
