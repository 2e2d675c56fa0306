#pragma once

#include "Platform/UI/KeyEvent.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvelane {

class StageStore;

// A menu's key equivalent: the key's character and the modifier flags it needs.
struct KeyEquivalent {
    std::string key;
    std::uint64_t modifierFlags = 0;

    // "⌥⌘S": the modifiers in the Mac's order, then the key in capitals.
    std::string display() const;
    bool matches(const platform::ui::KeyEvent& event) const;
    friend bool operator==(const KeyEquivalent&, const KeyEquivalent&) = default;
};

struct CommandItem {
    enum class Kind { action, divider };
    Kind kind = Kind::action;
    std::string title;
    std::function<void()> action;
    bool enabled = true;
    std::optional<KeyEquivalent> key;

    static CommandItem divider() { return {Kind::divider, {}, nullptr, true, std::nullopt}; }
};

struct CommandMenu {
    std::string title;
    std::vector<CommandItem> items;
};

// The "Show" menu as the store's phase makes it: raise or bring down the curtain (⌥⌘S), add a
// quarter hour while live, and the run sheets.
CommandMenu showMenu(StageStore& store, std::function<void()> openRunSheets);

} // namespace corvelane
