#pragma once

#include "CorvelaneCore/Stage/BackdropStyle.hpp"
#include "CorvelaneCore/Stage/DetectionOptions.hpp"
#include "CorvelaneCore/Stage/Hotkey.hpp"
#include "CorvelaneCore/Stage/StagePlan.hpp"
#include "CorvelaneCore/Stage/SwitchKind.hpp"
#include "CorvelaneCore/Stage/SwitchPrefs.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvelane {

// The user's whole configuration.
struct StageSettings {
    bool autoStart = true;
    DetectionOptions detection;
    StagePlan plan;
    bool countdown = true;
    std::optional<std::int64_t> timeLimitMinutes;
    bool showTimerInMenuBar = true;
    std::vector<std::string> keepVisible;
    BackdropStyle backdropStyle = BackdropStyle::standard();
    double spotlightRadius = 110;
    double spotlightDim = 0.55;
    // Keyed by switch raw value; names no switch has are kept and written back untouched.
    std::map<std::string, SwitchPrefs> switches;
    std::optional<Hotkey> stageHotkey = Hotkey::defaultStage();
    std::string focusOnShortcut = "Corvelane Quiet On";
    std::string focusOffShortcut = "Corvelane Quiet Off";
    bool launchAtLogin = false;
    bool menuBarDivider = false;

    // The stored entry, else the computed defaults (never stored by reading).
    SwitchPrefs prefs(SwitchKind kind) const;
    void setPrefs(SwitchKind kind, SwitchPrefs prefs);
    std::vector<SwitchKind> pinnedSwitches() const;

    friend bool operator==(const StageSettings&, const StageSettings&) = default;
};

} // namespace corvelane
