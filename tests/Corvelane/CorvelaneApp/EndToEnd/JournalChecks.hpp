#pragma once

#include "LiveAppRig.hpp"

#include <cstddef>
#include <string>

namespace corvelane::testkit {

// Why a data folder made immutable takes no journal.
inline const std::string notPermitted = "Operation not permitted";

// What the app says when its journal cannot be written in the rig's data folder, and `why`.
inline std::string journalRefusal(const LiveAppRig& rig, const std::string& why = notPermitted) {
    return "Corvelane can't write its journal in " + rig.support().string() + " (" + why +
           "), so it leaves the Mac as it is and puts it back once it can.";
}

// Until the app has said so on its standard error; false when it never comes.
inline bool toldJournalRefusal(const LiveAppRig& rig, const std::string& why = notPermitted) {
    return LiveAppRig::waitUntil(
        [&] { return rig.output().find(journalRefusal(rig, why)) != std::string::npos; },
        LiveAppRig::settleTime);
}

// How often the app has said so on its standard error.
inline std::size_t timesToldJournalRefusal(const LiveAppRig& rig, const std::string& why = notPermitted) {
    const auto output = rig.output();
    const auto refusal = journalRefusal(rig, why);
    std::size_t count = 0;
    for (auto at = output.find(refusal); at != std::string::npos; at = output.find(refusal, at + 1)) {
        ++count;
    }
    return count;
}

// Opens the dropdown from the app's status item: whether it then shows `text`.
inline bool dropdownShows(LiveAppRig& rig, const std::string& text) {
    const auto item = rig.waitForElement("menuextra", "Corvelane");
    if (!item) {
        return false;
    }
    rig.clickOn(*item);
    return rig.waitForElement("text", text).has_value();
}

// How many records of a run sheet's strike (as runsheets.json holds it) put a change back.
inline int putBackIn(const nlohmann::json& sheet) {
    int count = 0;
    for (const auto& record : sheet["strike"]) {
        count += record["outcome"].contains("restored") ? 1 : 0;
    }
    return count;
}

} // namespace corvelane::testkit
