#pragma once

#include "Corvelane/Store/StageStore.hpp"
#include "CorvelaneCore/Stage/SwitchKind.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace corvelane {

// What the switch tiles and the page of all switches read alike.

// The note the switch's last turn-on left on the board.
std::optional<std::string> boardNote(const StageStore& store, SwitchKind kind);
// The availability note of the effect the switch changes, while that effect is not ready.
std::optional<std::string> availabilityNote(const StageStore& store, SwitchKind kind);
// Turns the dropdown to `route` along the page-change animation (its fade under reduced motion).
std::function<void()> turnPage(const std::shared_ptr<StageStore>& store, PopoverRoute route);
// What a click on a switch asks for: off when on, on when off, and an action always runs.
std::function<void()> flipSwitch(const std::shared_ptr<StageStore>& store, SwitchKind kind);

} // namespace corvelane
