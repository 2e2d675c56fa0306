/*
 * Renders key equivalents as text and matches them against key events, and builds the Show menu,
 * whose items follow the store's phase.
 */
#include "Corvelane/CorvelaneApp/CorvelaneCommands.hpp"

#include "Corvelane/Store/StageStore.hpp"

#include <glib.h>
#include <memory>

namespace corvelane {

namespace Flags = platform::ui::ModifierFlags;

std::string KeyEquivalent::display() const {
    std::string text;
    if (modifierFlags & Flags::control) {
        text += "⌃";
    }
    if (modifierFlags & Flags::option) {
        text += "⌥";
    }
    if (modifierFlags & Flags::shift) {
        text += "⇧";
    }
    if (modifierFlags & Flags::command) {
        text += "⌘";
    }
    // g_utf8_strup returns a newly allocated upper-case copy that g_free releases; when it returns
    // null the key is shown as stored.
    const std::unique_ptr<gchar, decltype(&g_free)> upper(g_utf8_strup(key.c_str(), -1), &g_free);
    return text + (upper ? upper.get() : key);
}

bool KeyEquivalent::matches(const platform::ui::KeyEvent& event) const {
    // Only these four flags are compared, and they must be equal: ⌥⌘ plus any flag outside the
    // four still matches a ⌥⌘ key, but ⇧⌥⌘ does not.
    constexpr std::uint64_t relevant = Flags::control | Flags::option | Flags::shift | Flags::command;
    const std::unique_ptr<gchar, decltype(&g_free)> typed(
        g_utf8_strdown(event.charactersIgnoringModifiers.c_str(), -1), &g_free);
    // The typed character is lower-cased first, so the stored key must be lower case: typing "S"
    // matches key "s", while a key stored as "S" never matches.
    return (event.modifierFlags & relevant) == modifierFlags && typed && key == typed.get();
}

CommandMenu showMenu(StageStore& store, std::function<void()> openRunSheets) {
    const KeyEquivalent curtainKey{"s", Flags::command | Flags::option};
    CommandMenu menu{"Show", {}};
    // Both curtain items share ⌥⌘S, so the one shortcut raises the curtain while dark and brings
    // it down otherwise.
    if (store.phase().isDark()) {
        menu.items.push_back({CommandItem::Kind::action, "Raise the Curtain",
                              [&store] { store.startShow("Started from the menu"); }, true, curtainKey});
    } else {
        menu.items.push_back(
            {CommandItem::Kind::action, "Bring It Down", [&store] { store.stopShow(); }, true, curtainKey});
    }
    menu.items.push_back({CommandItem::Kind::action, "Add 15 Minutes",
                          [&store] {
                              store.show().extend(15);
                              store.sync();
                          },
                          store.phase().isLive(), std::nullopt});
    menu.items.push_back(CommandItem::divider());
    menu.items.push_back(
        {CommandItem::Kind::action, "Run Sheets…", std::move(openRunSheets), true, std::nullopt});
    return menu;
}

} // namespace corvelane
