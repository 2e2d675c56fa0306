/*
 * Paints the Shortcuts window's content with cairo: a heading, a note when the list is empty, and
 * one rounded tile per shortcut with its name at the tile's foot. The tiles fill a grid left to
 * right, then top to bottom. All painting is clipped to the area below the title bar, and the
 * cairo state is saved first and restored at the end.
 */
#include "Platform/Screen/ShortcutsWindow.hpp"

#include "Platform/Screen/Painting.hpp"
#include "Platform/Screen/WindowFrames.hpp"

#include <cairo.h>

namespace platform::screen {

namespace {

// Layout in points: margin insets the heading and grid from the content's left edge and is also
// reserved at the right, and gap separates tiles in both directions.
constexpr double margin = 20, gap = 12, tileWidth = 164, tileHeight = 88;
const ui::Font headingFont = ui::Font::system(20, ui::FontWeight::bold);
const ui::Font nameFont = ui::Font::system(13, ui::FontWeight::semibold);
const ui::Font noteFont = ui::Font::system(13);

// The tiles take turns through the app's colours.
const ui::RGBA tileColours[] = {
    {0.30, 0.45, 0.95, 1}, {0.55, 0.35, 0.85, 1}, {0.95, 0.45, 0.30, 1}, {0.20, 0.65, 0.55, 1}};

} // namespace

void drawShortcutsContent(cairo_t* cr, const Rect& frame, const std::vector<host::Shortcut>& shortcuts,
                          ui::ColorScheme scheme) {
    const bool dark = scheme == ui::ColorScheme::dark;
    const ui::RGBA ink = dark ? ui::RGBA{1, 1, 1, 0.9} : ui::RGBA{0, 0, 0, 0.85};
    // The content rect is the window frame minus the title bar at its top.
    const Rect content(frame.minX(), frame.minY() + WindowFrames::titleBarHeight, frame.width(),
                       frame.height() - WindowFrames::titleBarHeight);
    cairo_save(cr);
    cairo_rectangle(cr, content.minX(), content.minY(), content.width(), content.height());
    cairo_clip(cr);
    const Point heading{content.minX() + margin, content.minY() + 16};
    painting::drawText(cr, "All Shortcuts", headingFont, heading, ink);
    const double top = heading.y + painting::textSize("All Shortcuts", headingFont).height + 16;
    if (shortcuts.empty()) {
        painting::drawText(cr, "No shortcuts yet", noteFont, {heading.x, top},
                           dark ? ui::RGBA{1, 1, 1, 0.5} : ui::RGBA{0, 0, 0, 0.45});
    }
    // Adding one gap before dividing counts n tiles with n-1 gaps between them: content 400 wide
    // gives (400 - 40 + 12) / 176 = 2.11, so 2 columns, and any narrower window still gets 1.
    const int columns =
        std::max(1, static_cast<int>((content.width() - 2 * margin + gap) / (tileWidth + gap)));
    for (std::size_t i = 0; i < shortcuts.size(); ++i) {
        const auto column = static_cast<double>(i % static_cast<std::size_t>(columns));
        const auto row = static_cast<double>(i / static_cast<std::size_t>(columns));
        const Rect tile(heading.x + column * (tileWidth + gap), top + row * (tileHeight + gap), tileWidth,
                        tileHeight);
        // Colours repeat every four tiles.
        painting::setSource(cr, tileColours[i % std::size(tileColours)]);
        painting::roundedRectangle(cr, tile, 12);
        cairo_fill(cr);
        // The name at the tile's foot, cut at its edge.
        cairo_save(cr);
        // The inner clip leaves 10 points of padding on each side, so a long name is cut off
        // inside its tile instead of running onto the next.
        cairo_rectangle(cr, tile.minX() + 10, tile.minY(), tile.width() - 20, tile.height());
        cairo_clip(cr);
        const Size name = painting::textSize(shortcuts[i].name, nameFont);
        // The name's top is placed so its bottom sits 10 points above the tile's bottom edge.
        painting::drawText(cr, shortcuts[i].name, nameFont,
                           {tile.minX() + 10, tile.maxY() - 10 - name.height}, {1, 1, 1, 1});
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

} // namespace platform::screen
