#pragma once

#include "CorvelaneCore/Stage/Hotkey.hpp"
#include "Platform/UI/State.hpp"
#include "Platform/UI/View.hpp"

#include <functional>
#include <optional>

namespace corvelane {

// The click-to-record hotkey control. A click starts a recording (and ends any other field's);
// while recording, every key goes to it: Escape keeps the hotkey, Delete or Forward Delete clear
// it, a combination with ⌘, ⌃ or ⌥ (or a function key alone) is stored, anything else asks for a
// modifier. "Clear" in its context menu removes the hotkey. The binding is written only then.
// `pauseHotkeys` (when given) pauses the app's global hot keys for as long as the recording lasts,
// however it ends (a key, a click, the field disappearing with its page or window).
platform::ui::View HotkeyField(platform::ui::Binding<std::optional<Hotkey>> hotkey,
                               std::function<void(bool paused)> pauseHotkeys = nullptr);

} // namespace corvelane
