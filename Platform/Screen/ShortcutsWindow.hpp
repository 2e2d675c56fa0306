#pragma once

#include "Platform/Host/HostState.hpp"
#include "Platform/Screen/Screen.hpp"
#include "Platform/UI/Color.hpp"

#include <vector>

typedef struct _cairo cairo_t;

namespace platform::screen {

// What the Shortcuts app's window shows under its title bar: the Mac's shortcuts as tiles, in
// the order the Shortcuts tool lists them, so a person sees which ones exist.
void drawShortcutsContent(cairo_t* cr, const Rect& frame, const std::vector<host::Shortcut>& shortcuts,
                          ui::ColorScheme scheme);

} // namespace platform::screen
