#pragma once

#include "CorvelaneCore/Stage/SwitchKind.hpp"

#include <optional>
#include <string>
#include <string_view>

// The names under which changes are held in the journal: the show's, and one per switch. The
// Director compares them as opaque text; this is the one place that spells them.
namespace corvelane {

inline constexpr std::string_view stageOwner = "stage";
// "switch." + raw value: the name under which the switch holds its changes.
std::string owner(SwitchKind kind);
// The switch that holds changes under this name; none for the show's or any other name.
std::optional<SwitchKind> switchOwning(std::string_view owner);

} // namespace corvelane
