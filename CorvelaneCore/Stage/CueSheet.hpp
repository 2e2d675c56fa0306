#pragma once

#include "CorvelaneCore/Effects/Cue.hpp"
#include "CorvelaneCore/Effects/EffectKind.hpp"
#include "CorvelaneCore/Effects/StageSystem.hpp"
#include "CorvelaneCore/Stage/StagePlan.hpp"
#include "CorvelaneCore/Stage/SwitchKind.hpp"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvelane {

// Bundle ids of apps that hiding the other apps leaves visible.
using KeepSet = std::set<std::string>;

// Turns what the user asked for into the ordered changes the Director claims.
namespace CueSheet {

// App targets (EffectKey::app) of apps hidden only by a change of ours that waits to be put back:
// hiding the other apps counts them as shown, so that they stay hidden.
using WaitingHidden = std::set<std::string>;

// A show's changes, in claiming order; the resolution, when there is one, comes last.
std::vector<Cue> cues(const StagePlan& plan, StageSystem& system, const KeepSet& keep,
                      const WaitingHidden& waiting = {});
// One switch's changes; empty for the screen saver, which holds nothing.
std::vector<Cue> cues(SwitchKind kind, StageSystem& system, const KeepSet& keep,
                      const WaitingHidden& waiting = {});
// One cue per visible regular app outside the keep set, by name, case-insensitively.
std::vector<Cue> hideApps(StageSystem& system, const KeepSet& keep, const WaitingHidden& waiting = {});
// The effect behind a switch; none for the screen saver.
std::optional<EffectKind> kind(SwitchKind kind);

// Case-insensitive name order used for hiding apps; equal names compare equal.
bool nameLess(const std::string& a, const std::string& b);

} // namespace CueSheet

} // namespace corvelane
