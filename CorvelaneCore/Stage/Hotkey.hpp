#pragma once

#include "CorvelaneCore/Effects/Vocabulary.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace corvelane {

// A global key combination, in the system's virtual key codes and modifier bits.
struct Hotkey {
    static constexpr std::uint32_t cmd = 0x100;
    static constexpr std::uint32_t shift = 0x200;
    static constexpr std::uint32_t option = 0x800;
    static constexpr std::uint32_t control = 0x1000;

    std::uint32_t keyCode = 0;
    std::uint32_t modifiers = 0;
    std::string key; // the label shown: "S", "F5", …

    // ⌃⌥⌘S
    static Hotkey defaultStage();

    // "⌃⌥⇧⌘" for the bits set, always in that order, then the key.
    std::string display() const;
    // Whether it may be taken globally: control, option or command held, or a function key
    // (F1…F20) alone. Shift alone makes no key safe to take, and a bare letter would swallow that
    // letter everywhere on the Mac.
    bool isUsable() const;

    friend bool operator==(const Hotkey&, const Hotkey&) = default;
};

template <class J>
void to_json(J& j, const Hotkey& hotkey) {
    j = J::object();
    jsoncodec::put(j, "keyCode", hotkey.keyCode);
    jsoncodec::put(j, "modifiers", hotkey.modifiers);
    jsoncodec::put(j, "key", hotkey.key);
}

template <class J>
void from_json(const J& j, Hotkey& hotkey) {
    hotkey.keyCode = jsoncodec::required<std::uint32_t>(j, "keyCode");
    hotkey.modifiers = jsoncodec::required<std::uint32_t>(j, "modifiers");
    hotkey.key = jsoncodec::required<std::string>(j, "key");
}

} // namespace corvelane

template <>
struct std::hash<corvelane::Hotkey> {
    std::size_t operator()(const corvelane::Hotkey& hotkey) const noexcept;
};
