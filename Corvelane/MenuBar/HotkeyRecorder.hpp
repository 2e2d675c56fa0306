#pragma once

#include "CorvelaneCore/Stage/Hotkey.hpp"
#include "Platform/UI/KeyEvent.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace corvelane::HotkeyRecorder {

// The label of a function or special key ("F1", "Space", "↩", …); absent for any other key.
std::optional<std::string> keyName(std::uint32_t keyCode);

// The combination a key press makes, for the settings window's hotkey field; absent when the key
// gives no text. Whether it is usable as a global hotkey is the caller's to judge.
std::optional<Hotkey> hotkey(const platform::ui::KeyEvent& event);

} // namespace corvelane::HotkeyRecorder
