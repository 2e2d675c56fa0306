/*
 * Turns a key event into a Hotkey. The modifier flags become Hotkey bits. The key's label comes
 * from a fixed table of function and special keys, or failing that from the upper-cased characters
 * the event carries ignoring modifiers. An event with no label gives no hotkey.
 */
#include "Corvelane/MenuBar/HotkeyRecorder.hpp"

#include <array>
#include <glib.h>
#include <memory>
#include <utility>

namespace corvelane::HotkeyRecorder {

namespace {

using Names = std::array<std::pair<std::uint32_t, const char*>, 15>;

// Codes are matched exactly as listed; each code appears once across both tables, so the search
// order never changes the answer.
constexpr Names functionKeys{{{122, "F1"},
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
                              {113, "F15"}}};

constexpr std::array<std::pair<std::uint32_t, const char*>, 11> specialKeys{{{49, "Space"},
                                                                             {36, "↩"},
                                                                             {48, "⇥"},
                                                                             {123, "←"},
                                                                             {124, "→"},
                                                                             {125, "↓"},
                                                                             {126, "↑"},
                                                                             {116, "⇞"},
                                                                             {121, "⇟"},
                                                                             {115, "↖"},
                                                                             {119, "↘"}}};

template <class Table>
std::optional<std::string> lookUp(const Table& table, std::uint32_t keyCode) {
    for (const auto& [code, name] : table) {
        if (code == keyCode) {
            return std::string(name);
        }
    }
    return std::nullopt;
}

std::string upperCased(const std::string& text) {
    // Invalid UTF-8 gives an empty string, which hotkey() treats as no key.
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        return {};
    }
    // g_utf8_strup allocates its result; the unique_ptr hands it to g_free after it is copied into
    // the std::string.
    const std::unique_ptr<gchar, decltype(&g_free)> upper(
        g_utf8_strup(text.data(), static_cast<gssize>(text.size())), &g_free);
    return upper ? std::string(upper.get()) : std::string();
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
    // Each held modifier ORs in its own bit, so command with shift yields cmd | shift.
    std::uint32_t modifiers = 0;
    if (event.has(Flags::command)) {
        modifiers |= Hotkey::cmd;
    }
    if (event.has(Flags::shift)) {
        modifiers |= Hotkey::shift;
    }
    if (event.has(Flags::option)) {
        modifiers |= Hotkey::option;
    }
    if (event.has(Flags::control)) {
        modifiers |= Hotkey::control;
    }
    // value_or evaluates upperCased even when the table has a name, but the name still wins: code
    // 49 gives "Space", and an unlisted key carrying "a" gives "A".
    std::string key = keyName(event.keyCode).value_or(upperCased(event.charactersIgnoringModifiers));
    // A key with no table name and no characters, or with invalid UTF-8, records nothing.
    if (key.empty()) {
        return std::nullopt;
    }
    return Hotkey{event.keyCode, modifiers, std::move(key)};
}

} // namespace corvelane::HotkeyRecorder
