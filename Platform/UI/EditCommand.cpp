/*
 * Holds the table of standard Edit commands with their titles, key codes and modifiers, and maps
 * key presses to commands using it.
 */
#include "Platform/UI/EditCommand.hpp"

namespace platform::ui {

namespace {
constexpr std::uint64_t command = ModifierFlags::command;
} // namespace

const std::array<StandardEditCommand, 6> standardEditCommands{{
    {EditCommand::undo, "Undo", KeyCode::z, "z", command},
    {EditCommand::redo, "Redo", KeyCode::z, "z", ModifierFlags::shift | command},
    {EditCommand::cut, "Cut", KeyCode::x, "x", command},
    {EditCommand::copy, "Copy", KeyCode::c, "c", command},
    {EditCommand::paste, "Paste", KeyCode::v, "v", command},
    {EditCommand::selectAll, "Select All", KeyCode::a, "a", command},
}};

// Only command, control, option and shift are compared; other flag bits are masked off. ⇧⌘Z
// therefore gives redo, not undo, and the first match in table order wins.
std::optional<EditCommand> editCommandFor(const KeyEvent& event) {
    constexpr std::uint64_t held =
        ModifierFlags::command | ModifierFlags::control | ModifierFlags::option | ModifierFlags::shift;
    for (const auto& standard : standardEditCommands) {
        if (event.keyCode == standard.keyCode && (event.modifierFlags & held) == standard.modifierFlags) {
            return standard.command;
        }
    }
    return std::nullopt;
}

} // namespace platform::ui
