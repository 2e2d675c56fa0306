/*
 * Lists what a show changes and writes it to and from JSON. to_json writes all nine flags and the
 * resolution, the resolution through putOptional. from_json reads each flag as required. In
 * SettingsFile a plan that fails to read keeps its default as a whole rather than flag by flag.
 */
#pragma once

#include "CorvelaneCore/Effects/ResolutionPreset.hpp"
#include "CorvelaneCore/Effects/Vocabulary.hpp"

#include <optional>

namespace corvelane {

// What a show changes.
struct StagePlan {
    bool hideDesktopIcons = true;
    bool hideDock = true;
    bool hideOtherApps = true;
    bool tidyMenuBar = false;
    bool backdrop = false;
    bool darkMode = false;
    bool doNotDisturb = true;
    bool muteAlerts = true;
    bool keepAwake = true;
    std::optional<ResolutionPreset> resolution; // absent: leave the display alone

    // The flags that are on, plus one for a resolution.
    int count() const;

    // Compares every flag and the resolution, including whether a resolution is present.
    friend bool operator==(const StagePlan&, const StagePlan&) = default;
};

// Templated on the JSON type, so any type with the jsoncodec put helpers and an object() factory
// can be used.
template <class J>
void to_json(J& j, const StagePlan& plan) {
    j = J::object();
    jsoncodec::put(j, "hideDesktopIcons", plan.hideDesktopIcons);
    jsoncodec::put(j, "hideDock", plan.hideDock);
    jsoncodec::put(j, "hideOtherApps", plan.hideOtherApps);
    jsoncodec::put(j, "tidyMenuBar", plan.tidyMenuBar);
    jsoncodec::put(j, "backdrop", plan.backdrop);
    jsoncodec::put(j, "darkMode", plan.darkMode);
    jsoncodec::put(j, "doNotDisturb", plan.doNotDisturb);
    jsoncodec::put(j, "muteAlerts", plan.muteAlerts);
    jsoncodec::put(j, "keepAwake", plan.keepAwake);
    jsoncodec::putOptional(j, "resolution", plan.resolution);
}

// Every flag is required; the resolution may be missing or null.
template <class J>
void from_json(const J& j, StagePlan& plan) {
    plan.hideDesktopIcons = jsoncodec::required<bool>(j, "hideDesktopIcons");
    plan.hideDock = jsoncodec::required<bool>(j, "hideDock");
    plan.hideOtherApps = jsoncodec::required<bool>(j, "hideOtherApps");
    plan.tidyMenuBar = jsoncodec::required<bool>(j, "tidyMenuBar");
    plan.backdrop = jsoncodec::required<bool>(j, "backdrop");
    plan.darkMode = jsoncodec::required<bool>(j, "darkMode");
    plan.doNotDisturb = jsoncodec::required<bool>(j, "doNotDisturb");
    plan.muteAlerts = jsoncodec::required<bool>(j, "muteAlerts");
    plan.keepAwake = jsoncodec::required<bool>(j, "keepAwake");
    plan.resolution = jsoncodec::optional<ResolutionPreset>(j, "resolution");
}

} // namespace corvelane
