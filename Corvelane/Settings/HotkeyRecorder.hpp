#pragma once

#include "CorvelaneCore/Stage/Hotkey.hpp"
#include "Platform/UI/KeyEvent.hpp"

#include <cstdint>
#include <optional>
#include <string>

// Turns a key press into a Hotkey for the hotkey field.
namespace corvelane::HotkeyRecorder {

// The readable name of a function key (F1…F15) or a named special key (Space, ↩, ⇥, arrows,
// page and home/end keys); absent for any other key code.
std::optional<std::string> keyName(std::uint32_t keyCode);

// The press as a Hotkey: its command, shift, option and control flags, its key code, and the key's
// name or else its characters without modifiers in upper case. Absent when that key text is empty.
// Whether it is usable as a global hotkey is the caller's question.
std::optional<Hotkey> hotkey(const platform::ui::KeyEvent& event);

} // namespace corvelane::HotkeyRecorder
