/*
 * Turns a key event into a Hotkey. The event's command, shift, option and control flags are folded
 * into the Hotkey's modifier bits. The key's label comes from two fixed code-to-name tables, or
 * else from the event's characters without modifiers, upper-cased through GLib. keyName searches
 * the function-key table before the special-key table, and hotkey falls back to upperCased only
 * when keyName finds nothing.
 */
#include "Corvelane/Settings/HotkeyRecorder.hpp"

#include <array>
#include <glib.h>
#include <memory>
#include <utility>

namespace corvelane::HotkeyRecorder {

namespace {

using Named = std::pair<std::uint32_t, const char*>;

// keyName searches this table before specialKeys. The two tables share no code, so the order
// matters only if an entry were added to both.
constexpr std::array<Named, 15> functionKeys{{
    {122, "F1"},
    {120, "F2"},
    {99, "F3"},
    {118, "F4"},
    {96, "F5"},
    {97, "F6"},
    {98, "F7"},
    {100, "F8"},
    {101, "F9"},
    {109, "F10"},
    {103, "F11"},
    {111, "F12"},
    {105, "F13"},
    {107, "F14"},
    {113, "F15"},
}};

constexpr std::array<Named, 11> specialKeys{{
    {49, "Space"},
    {36, "\u21A9"},
    {48, "\u21E5"},
    {123, "\u2190"},
    {124, "\u2192"},
    {125, "\u2193"},
    {126, "\u2191"},
    {116, "\u21DE"},
    {121, "\u21DF"},
    {115, "\u2196"},
    {119, "\u2198"},
}};

// Linear scan in which the first matching entry wins; gives nullopt when no entry has the code.
template <std::size_t N>
std::optional<std::string> lookUp(const std::array<Named, N>& table, std::uint32_t keyCode) {
    for (const auto& [code, name] : table) {
        if (code == keyCode) {
            return std::string(name);
        }
    }
    return std::nullopt;
}

std::string upperCased(const std::string& text) {
    // Empty or invalid UTF-8 text is returned unchanged, because g_utf8_strup needs valid UTF-8
    // input.
    if (text.empty() || !g_utf8_validate(text.data(), gssize(text.size()), nullptr)) {
        return text;
    }
    // g_utf8_strup returns a newly allocated string, which the unique_ptr releases with g_free
    // after it is copied into the std::string.
    const std::unique_ptr<gchar, decltype(&g_free)> upper(g_utf8_strup(text.data(), gssize(text.size())),
                                                          g_free);
    return upper ? std::string(upper.get()) : text;
}

} // namespace

std::optional<std::string> keyName(std::uint32_t keyCode) {
    if (auto name = lookUp(functionKeys, keyCode)) {
        return name;
    }
    return lookUp(specialKeys, keyCode);
}

std::optional<Hotkey> hotkey(const platform::ui::KeyEvent& event) {
    namespace Flags = platform::ui::ModifierFlags;
    // Flags are OR-ed together, so any mix survives; for example, command plus shift gives
    // Hotkey::cmd | Hotkey::shift.
    std::uint32_t modifiers = 0;
    const std::pair<std::uint64_t, std::uint32_t> bits[] = {
        {Flags::command, Hotkey::cmd},
        {Flags::shift, Hotkey::shift},
        {Flags::option, Hotkey::option},
        {Flags::control, Hotkey::control},
    };
    for (const auto& [flag, bit] : bits) {
        if (event.has(flag)) {
            modifiers |= bit;
        }
    }
    // value_or evaluates upperCased even when a table name is found. A key in neither table with
    // characters "k" becomes "K". A key with no table name and no characters yields empty text,
    // and so no Hotkey.
    std::string key = keyName(event.keyCode).value_or(upperCased(event.charactersIgnoringModifiers));
    if (key.empty()) {
        return std::nullopt;
    }
    return Hotkey{event.keyCode, modifiers, std::move(key)};
}

} // namespace corvelane::HotkeyRecorder
