// What the dropdown's cue list and action row read and flip.
#include "Corvelane/Store/AsciiCase.hpp"
#include "Corvelane/Store/StageStore.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

namespace corvelane {

// Nine rows always come in this order. A tenth row, for the resolution, is added only when one is
// planned, and it always shows as on. The backdrop row names the style in lowercase after
// "Backdrop · ".
std::vector<PlannedCue> StageStore::plannedCues() const {
    const StagePlan& plan = settings_.plan;
    std::vector<PlannedCue> rows{
        {EffectKind::desktopIcons, "Hide desktop icons", plan.hideDesktopIcons},
        {EffectKind::appHidden, "Hide other apps", plan.hideOtherApps},
        {EffectKind::backdrop, "Backdrop · " + lowercased(title(settings_.backdropStyle.kind)),
         plan.backdrop},
        {EffectKind::dockAutohide, "Hide the Dock", plan.hideDock},
        {EffectKind::menuBarTidy, "Tidy the menu bar", plan.tidyMenuBar},
        {EffectKind::doNotDisturb, "Do Not Disturb", plan.doNotDisturb},
        {EffectKind::alertVolume, "Mute alert sounds", plan.muteAlerts},
        {EffectKind::keepAwake, "Keep the Mac awake", plan.keepAwake},
        {EffectKind::darkMode, "Dark Mode", plan.darkMode},
    };
    if (plan.resolution) {
        rows.push_back({EffectKind::displayMode, "Resolution " + plan.resolution->label(), true});
    }
    return rows;
}

// The flag is flipped on a copy, and setSettings does nothing when the result equals the current
// settings.
void StageStore::togglePlan(EffectKind kind) {
    // The plan flag behind each cue row; the resolution row can only be cleared.
    static constexpr std::pair<EffectKind, bool StagePlan::*> flags[] = {
        {EffectKind::dockAutohide, &StagePlan::hideDock},
        {EffectKind::darkMode, &StagePlan::darkMode},
        {EffectKind::alertVolume, &StagePlan::muteAlerts},
        {EffectKind::doNotDisturb, &StagePlan::doNotDisturb},
        {EffectKind::appHidden, &StagePlan::hideOtherApps},
        {EffectKind::keepAwake, &StagePlan::keepAwake},
        {EffectKind::desktopIcons, &StagePlan::hideDesktopIcons},
        {EffectKind::backdrop, &StagePlan::backdrop},
        {EffectKind::menuBarTidy, &StagePlan::tidyMenuBar},
    };
    StageSettings settings = settings_;
    if (kind == EffectKind::displayMode) {
        // Clearing the resolution removes its row from plannedCues; nothing here can set it again.
        settings.plan.resolution.reset();
    } else {
        const auto flag = std::find_if(std::begin(flags), std::end(flags),
                                       [kind](const auto& entry) { return entry.first == kind; });
        // Any kind missing from both the table and displayMode leaves the settings untouched.
        if (flag == std::end(flags)) {
            return;
        }
        settings.plan.*(flag->second) = !(settings.plan.*(flag->second));
    }
    setSettings(std::move(settings));
}

std::vector<std::string> StageStore::keptAppNames() const {
    // Running apps are listed once, then searched for each kept bundle id in turn.
    const std::vector<AppInfo> apps = system_->runningApps();
    std::vector<std::string> names;
    for (const std::string& bundleID : show_->kept()) {
        const auto app = std::find_if(apps.begin(), apps.end(),
                                      [&bundleID](const AppInfo& app) { return app.bundleID == bundleID; });
        // Kept ids with no running app are skipped, as is an app named exactly "Corvelane". Names
        // follow the order of show_->kept().
        if (app != apps.end() && app->name != "Corvelane") {
            names.push_back(app->name);
        }
    }
    return names;
}

} // namespace corvelane
