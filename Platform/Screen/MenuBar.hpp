#pragma once

#include "Platform/Host/HostState.hpp"
#include "Platform/Screen/StatusBar.hpp"
#include "Platform/UI/Color.hpp"
#include "Platform/UI/KeyEvent.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace platform::screen {

class WindowServer;

// A status item's image with its top left at `topLeft` (y down): a symbol or a drawing in `ink`,
// a template drawing only through its coverage, as the menu bar shows it.
void drawStatusImage(cairo_t* cr, const StatusImage& image, Point topLeft, const ui::RGBA& ink);

// The menus this app shows in the menu bar while it is active, its app menu first (shown in bold).
// A click on a title runs `open` with the title's frame in the displays' space.
struct MainMenu {
    struct Entry {
        std::string title;
        std::function<void(const Rect& frame)> open;
    };
    std::vector<Entry> entries;
    // The menus' key equivalents: true when a key press was one (and its item ran).
    std::function<bool(const ui::KeyEvent& event)> performKeyEquivalent;
};

// One place in the right part of the menu bar.
struct MenuBarSlot {
    enum class Kind { clock, controlCenter, focus, otherApp, thisApp };
    Kind kind = Kind::clock;
    // In the bar's own points (x from the display's left edge, y from the top); always whole
    // inside the bar right of the menus.
    Rect frame;
    std::optional<host::StatusItemRecord> record; // another app's item
    std::shared_ptr<StatusItem> item;             // this app's item
    // A status item's place in the host's list of status items (absent for the system's slots).
    std::optional<std::size_t> index;
};

// Where everything in one display's menu bar goes: the Apple mark, the front app's name and
// menus, and the status items right to left up to the last one that has room for all of itself.
// An item with less room is hidden whole (not drawn, not clicked, at no place), and so is every
// item left of it, until there is room again (shorter menus, a wider display, fewer items).
struct MenuBarLayout {
    struct Title {
        std::string text;
        Rect frame;
        bool bold = false;
    };
    double width = 0;
    std::string clock;
    Rect appleMark;
    std::vector<Title> titles;
    // Where the menus end: an item reaching left of this would run into them.
    double leftLimit = 0;
    std::vector<MenuBarSlot> slots;
    bool thisAppIsActive = false;
};

// Lays out the menu bar of a display `width` points wide for the host's state and this process's
// status items and menus, with the clock showing `clock`.
MenuBarLayout layoutMenuBar(WindowServer& server, double width, const std::string& clock);
// Draws it at the top of `cr` (bar coordinates), light or dark.
void drawMenuBar(cairo_t* cr, const MenuBarLayout& layout, ui::ColorScheme scheme);
// The ink of the bar's text and template images.
ui::RGBA menuBarInk(ui::ColorScheme scheme);

} // namespace platform::screen
