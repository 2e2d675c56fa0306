/*
 * Turns a written key combination into a key event. parseKeyCombo splits the text at its last "+"
 * into a modifier list and a key. It looks each modifier up, lower-cased, and ORs its flag in,
 * then resolves the key first by name and otherwise as one typed character. Any unknown modifier,
 * a "+" with nothing before it, or a key text that is neither a name nor one character yields no
 * event.
 */
#include "Platform/Screen/KeyCombo.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

namespace platform::screen {

namespace {

namespace K = ui::KeyCode;
namespace F = ui::ModifierFlags;

std::string lowered(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char keeps bytes above 127, such as those of "⌘", out of the negative
    // range that std::tolower cannot take.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Both words and the ⌘ ⇧ ⌥ ⌃ symbols map to flags, so "opt", "alt" and "⌥" all give the option
// flag.
std::optional<std::uint64_t> modifier(const std::string& name) {
    static const std::map<std::string, std::uint64_t> names = {
        {"cmd", F::command}, {"command", F::command}, {"⌘", F::command},       {"shift", F::shift},
        {"⇧", F::shift},     {"opt", F::option},      {"option", F::option},   {"alt", F::option},
        {"⌥", F::option},    {"ctrl", F::control},    {"control", F::control}, {"⌃", F::control},
        {"fn", F::function},
    };
    const auto found = names.find(name);
    return found == names.end() ? std::nullopt : std::optional(found->second);
}

// Aliases share a code: "enter" and "return" give the same key, as do "delete" and "backspace".
std::optional<std::uint16_t> namedKey(const std::string& name) {
    static const std::map<std::string, std::uint16_t> names = {
        {"return", K::returnKey},
        {"enter", K::returnKey},
        {"tab", K::tab},
        {"space", K::space},
        {"delete", K::deleteKey},
        {"backspace", K::deleteKey},
        {"forward-delete", K::forwardDelete},
        {"escape", K::escape},
        {"esc", K::escape},
        {"left", K::leftArrow},
        {"right", K::rightArrow},
        {"up", K::upArrow},
        {"down", K::downArrow},
        {"home", K::home},
        {"end", K::end},
        {"pageup", K::pageUp},
        {"pagedown", K::pageDown},
        {"f1", K::f1},
        {"f2", K::f2},
        {"f3", K::f3},
        {"f4", K::f4},
        {"f5", K::f5},
        {"f6", K::f6},
        {"f7", K::f7},
        {"f8", K::f8},
        {"f9", K::f9},
        {"f10", K::f10},
        {"f11", K::f11},
        {"f12", K::f12},
        {"f13", K::f13},
        {"f14", K::f14},
        {"f15", K::f15},
    };
    const auto found = names.find(name);
    return found == names.end() ? std::nullopt : std::optional(found->second);
}

} // namespace

std::optional<ui::KeyEvent> parseKeyCombo(std::string_view combo) {
    if (combo.empty()) {
        return std::nullopt;
    }
    // The key is what follows the last "+", unless the key is "+" itself ("cmd++").
    std::string_view keyPart = combo;
    std::string_view modifiers;
    // "cmd++" gives key "+" with modifiers "cmd"; "++" alone gives key "+" with no modifiers.
    if (combo.size() >= 2 && combo.ends_with("++")) {
        keyPart = "+";
        modifiers = combo.substr(0, combo.size() - 2);
    } else if (const auto plus = combo.rfind('+'); plus != std::string_view::npos && combo != "+") {
        keyPart = combo.substr(plus + 1);
        modifiers = combo.substr(0, plus);
        // A leading "+", as in "+a", has no modifier before it and is rejected.
        if (modifiers.empty()) {
            return std::nullopt;
        }
    }
    std::uint64_t flags = 0;
    // Each pass takes the text up to the next "+": "ctrl+opt" gives ctrl, then opt. The last piece
    // has no "+", so modifiers becomes empty and the loop ends.
    while (!modifiers.empty()) {
        const auto plus = modifiers.find('+');
        const auto flag = modifier(lowered(modifiers.substr(0, plus)));
        if (!flag) {
            return std::nullopt;
        }
        flags |= *flag;
        modifiers = plus == std::string_view::npos ? std::string_view() : modifiers.substr(plus + 1);
    }
    // Names are tried before single characters and are lower-cased, so "F5" and "f5" match alike.
    if (const auto code = namedKey(lowered(keyPart))) {
        return ui::KeyEvent::key(*code, flags);
    }
    if (keyPart.size() != 1) {
        return std::nullopt;
    }
    // One character: a letter stands for its key whatever its case; shifted punctuation adds shift.
    const auto typed = ui::KeyEvent::typing(std::string(1, static_cast<char>(std::tolower(keyPart[0]))));
    // A character with no key code on the layout is rejected.
    if (typed.keyCode == K::none) {
        return std::nullopt;
    }
    // The written modifiers and any the character itself needs are ORed, so both apply.
    return ui::KeyEvent::key(typed.keyCode, flags | typed.modifierFlags);
}

} // namespace platform::screen
