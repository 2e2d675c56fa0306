/*
 * Lays out and paints the emulated menu bar. layoutMenuBar reads the host state, this process's
 * main menu and its status bar. It places the Apple mark and the menu titles left to right, then
 * fills slots right to left: clock, Control Center, Focus when Do Not Disturb is on, then each
 * status item. It stops at the first slot that would reach into the titles. drawMenuBar paints
 * only what the layout holds, and drawSlot centres content using the same width measures placement
 * used, so drawing and layout agree.
 */
#include "Platform/Screen/MenuBar.hpp"

#include "Platform/Screen/Appearance.hpp"
#include "Platform/Screen/Painting.hpp"
#include "Platform/Screen/WindowServer.hpp"

#include <cairo.h>

namespace platform::screen {

namespace {

// A square status item is as wide as the bar is tall.
constexpr double barHeight = StatusBar::thickness;
constexpr double appleX = 16, appleSize = 14;
constexpr double titleGap = 20; // between menu titles
constexpr double rightMargin = 10;
constexpr double itemPadding = 7; // each side of a variable-length item's content
constexpr double symbolSize = 15;
constexpr double systemItemWidth = 30;
// Both fonts are built once, when the file's statics are set up.
const ui::Font menuFont = ui::Font::system(13);
const ui::Font appNameFont = ui::Font::system(13, ui::FontWeight::bold);

const std::vector<std::string> otherAppMenus = {"File", "Edit", "View", "Window", "Help"};

// The image width (a symbol at 15 points, or the image's own width) and the title width are added
// with no gap. A 15-point symbol plus a 40-point title gives 55.
double contentWidth(const StatusItem& item) {
    const auto& button = item.button();
    double width = 0;
    if (const auto& image = button.image()) {
        width += image->symbolName ? painting::symbolSize(*image->symbolName, symbolSize).width
                                   : image->size.width;
    }
    if (!button.title().empty()) {
        width += painting::textSize(button.title(), button.titleFont()).width;
    }
    return width;
}

// A variable-length item with content 55 gets 55 + 2 × 7 = 69. A fixed length is used as given,
// but never below zero.
double slotWidth(const StatusItem& item) {
    if (item.length() == StatusItem::squareLength) {
        return barHeight;
    }
    if (item.length() == StatusItem::variableLength) {
        return contentWidth(item) + 2 * itemPadding;
    }
    return std::max(0.0, item.length());
}

// Another app's item has no length of its own: it is sized like a variable-length item, from its
// symbol or else its title.
double slotWidth(const host::StatusItemRecord& record) {
    if (record.symbol) {
        return painting::symbolSize(*record.symbol, symbolSize).width + 2 * itemPadding;
    }
    return painting::textSize(record.title, menuFont).width + 2 * itemPadding;
}

void drawAppleMark(cairo_t* cr, const Rect& box, const ui::RGBA& ink) {
    // A plain apple: a body of two lobes with a bite on the right and a leaf on top.
    const double s = box.width() / 14;
    cairo_save(cr);
    cairo_translate(cr, box.minX(), box.minY());
    cairo_scale(cr, s, s);
    cairo_new_path(cr);
    cairo_move_to(cr, 7, 4.4);
    cairo_curve_to(cr, 8.6, 3.4, 11.4, 3.4, 12.4, 5.6);
    cairo_curve_to(cr, 10.6, 6.6, 10.6, 9.6, 12.8, 10.4);
    cairo_curve_to(cr, 12, 12.6, 10.6, 14.4, 9.2, 14.2);
    cairo_curve_to(cr, 8.2, 14.1, 7.8, 13.6, 7, 13.6);
    cairo_curve_to(cr, 6.2, 13.6, 5.8, 14.1, 4.8, 14.2);
    cairo_curve_to(cr, 3, 14.4, 1, 10.8, 1.2, 8);
    cairo_curve_to(cr, 1.4, 4.6, 4.6, 3.2, 7, 4.4);
    cairo_close_path(cr);
    // The leaf is a second closed subpath, filled along with the body in one cairo_fill.
    cairo_move_to(cr, 7.2, 3.6);
    cairo_curve_to(cr, 7.2, 2, 8.4, 0.6, 10, 0.4);
    cairo_curve_to(cr, 10, 2, 8.8, 3.4, 7.2, 3.6);
    cairo_close_path(cr);
    painting::setSource(cr, ink);
    cairo_fill(cr);
    cairo_restore(cr);
}

// System slots draw and return; only this app's items fall through to the code after the switch.
void drawSlot(cairo_t* cr, const MenuBarSlot& slot, const std::string& clock, const ui::RGBA& ink) {
    const Rect& f = slot.frame;
    const auto centredSymbol = [&](const std::string& name) {
        const Size size = painting::symbolSize(name, symbolSize);
        painting::drawSymbol(cr, name, symbolSize, {f.midX() - size.width / 2, f.midY() - size.height / 2},
                             ink);
    };
    switch (slot.kind) {
    case MenuBarSlot::Kind::clock: {
        const Size size = painting::textSize(clock, menuFont);
        // The clock is right-aligned in its frame. The frame is one padding wider than the text,
        // so the spare room is on its left.
        painting::drawText(cr, clock, menuFont, {f.maxX() - size.width, f.midY() - size.height / 2}, ink);
        return;
    }
    case MenuBarSlot::Kind::controlCenter:
        centredSymbol("switch.2");
        return;
    case MenuBarSlot::Kind::focus:
        centredSymbol("moon.fill");
        return;
    case MenuBarSlot::Kind::otherApp:
        if (slot.record->symbol) {
            centredSymbol(*slot.record->symbol);
        } else {
            const Size size = painting::textSize(slot.record->title, menuFont);
            painting::drawText(cr, slot.record->title, menuFont,
                               {f.midX() - size.width / 2, f.midY() - size.height / 2}, ink);
        }
        return;
    case MenuBarSlot::Kind::thisApp:
        break;
    }
    const auto& button = slot.item->button();
    // The image and title sit side by side, as contentWidth measured them, and the pair is centred
    // in the slot.
    double x = f.midX() - contentWidth(*slot.item) / 2;
    if (const auto& image = button.image()) {
        const Size size =
            image->symbolName ? painting::symbolSize(*image->symbolName, symbolSize) : image->size;
        drawStatusImage(cr, *image, {x, f.midY() - size.height / 2}, ink);
        x += size.width;
    }
    if (!button.title().empty()) {
        const Size size = painting::textSize(button.title(), button.titleFont());
        painting::drawText(cr, button.title(), button.titleFont(), {x, f.midY() - size.height / 2}, ink);
    }
}

} // namespace

// A symbol draws directly. A custom drawing with no draw function draws nothing.
void drawStatusImage(cairo_t* cr, const StatusImage& image, Point topLeft, const ui::RGBA& ink) {
    if (image.symbolName) {
        painting::drawSymbol(cr, *image.symbolName, symbolSize, topLeft, ink);
        return;
    }
    if (!image.draw) {
        return;
    }
    cairo_save(cr);
    // The drawing goes into a separate group so that afterwards it can be either painted as it is
    // or used as a mask.
    cairo_push_group(cr);
    // The image draws with its origin at the bottom left, y up.
    cairo_translate(cr, topLeft.x, topLeft.y + image.size.height);
    cairo_scale(cr, 1, -1);
    // The source is the bar's ink: the label colour in the appearance in force, for an image
    // drawn in colour (a template uses only its coverage).
    painting::setSource(cr, ink);
    image.draw(cr);
    cairo_pattern_t* drawn = cairo_pop_group(cr);
    if (image.isTemplate) {
        painting::setSource(cr, ink); // a template is a mask in the bar's ink
        cairo_mask(cr, drawn);
    } else {
        cairo_set_source(cr, drawn);
        cairo_paint(cr);
    }
    // cairo_pop_group returns a pattern this code owns, so it is destroyed here.
    cairo_pattern_destroy(drawn);
    cairo_restore(cr);
}

// Near-white ink on a dark bar and near-black ink on a light bar, each slightly translucent.
ui::RGBA menuBarInk(ui::ColorScheme scheme) {
    return scheme == ui::ColorScheme::dark ? ui::RGBA{1, 1, 1, 0.92} : ui::RGBA{0, 0, 0, 0.85};
}

MenuBarLayout layoutMenuBar(WindowServer& server, double width, const std::string& clock) {
    const auto& state = server.host().state();
    MenuBarLayout layout;
    layout.width = width;
    layout.clock = clock;
    // The mark is centred vertically, then raised one point: its top is (barHeight − 14) / 2 − 1.
    layout.appleMark = Rect(appleX, (barHeight - appleSize) / 2 - 1, appleSize, appleSize);
    layout.thisAppIsActive = state.frontPID == server.owner().pid;

    std::vector<std::pair<std::string, bool>> titles;
    // While active and with menus of its own, this app shows its menu titles, the first in bold.
    // Otherwise the front app's name is shown in bold, followed by the stock menus.
    if (layout.thisAppIsActive && !server.mainMenu().entries.empty()) {
        for (const auto& entry : server.mainMenu().entries) {
            titles.emplace_back(entry.title, titles.empty());
        }
    } else {
        titles.emplace_back(layout.thisAppIsActive ? server.owner().name : frontAppName(state), true);
        for (const auto& menu : otherAppMenus) {
            titles.emplace_back(menu, false);
        }
    }
    // Each title advances x by its width plus 20, so leftLimit ends one gap past the last title
    // and items stay at least 20 points clear of it.
    double x = layout.appleMark.maxX() + titleGap;
    for (const auto& [text, bold] : titles) {
        const Size size = painting::textSize(text, bold ? appNameFont : menuFont);
        layout.titles.push_back(
            {text, Rect(x, (barHeight - size.height) / 2, size.width, size.height), bold});
        x += size.width + titleGap;
    }
    layout.leftLimit = x;

    double right = width - rightMargin;
    const auto system = [](MenuBarSlot::Kind kind) {
        MenuBarSlot slot;
        slot.kind = kind;
        return slot;
    };
    // right is reduced before the check and never grows back. Once one slot fails, every later
    // call fails too, so everything further left stays hidden even where the return value is
    // ignored.
    const auto place = [&](MenuBarSlot slot, double slotWidth) {
        right -= slotWidth;
        if (right < layout.leftLimit) {
            return false; // no room for all of it: hidden, as is everything further left
        }
        slot.frame = Rect(right, 0, slotWidth, barHeight);
        layout.slots.push_back(std::move(slot));
        return true;
    };
    // The clock gets one padding beside its text, not two.
    place(system(MenuBarSlot::Kind::clock), painting::textSize(clock, menuFont).width + itemPadding);
    place(system(MenuBarSlot::Kind::controlCenter), systemItemWidth);
    if (state.doNotDisturb) {
        place(system(MenuBarSlot::Kind::focus), systemItemWidth);
    }
    for (std::size_t i = 0; i < state.statusItems.size(); ++i) {
        const auto& record = state.statusItems[i];
        MenuBarSlot slot;
        // index is the record's position in the host's full list, skipped records included.
        slot.index = i;
        double w = 0;
        if (record.ownerPID == server.owner().pid) {
            slot.kind = MenuBarSlot::Kind::thisApp;
            slot.item = server.statusBar().item(record.id);
            // This app's items that are unknown to the status bar, or hidden, are skipped without
            // taking any room.
            if (!slot.item || !slot.item->isVisible()) {
                continue;
            }
            w = slotWidth(*slot.item);
        } else if (record.realProcess) {
            continue; // drawn by another process of this machine, which this one cannot draw for
        } else {
            slot.kind = MenuBarSlot::Kind::otherApp;
            slot.record = record;
            w = slotWidth(record);
        }
        if (!place(std::move(slot), w)) {
            break;
        }
    }
    return layout;
}

// The whole bar is clipped to its rectangle, then painted with a translucent background, the mark
// and the titles. Each slot gets its own clip, so its content cannot spill into its neighbours.
void drawMenuBar(cairo_t* cr, const MenuBarLayout& layout, ui::ColorScheme scheme) {
    const bool dark = scheme == ui::ColorScheme::dark;
    const ui::RGBA ink = menuBarInk(scheme);
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, layout.width, barHeight);
    cairo_clip(cr);
    painting::setSource(cr, dark ? ui::RGBA{0.11, 0.11, 0.12, 0.78} : ui::RGBA{0.97, 0.97, 0.98, 0.80});
    cairo_paint(cr);
    drawAppleMark(cr, layout.appleMark, ink);
    for (const auto& title : layout.titles) {
        painting::drawText(cr, title.text, title.bold ? appNameFont : menuFont, title.frame.origin, ink);
    }
    for (const auto& slot : layout.slots) {
        cairo_save(cr);
        cairo_rectangle(cr, slot.frame.minX(), slot.frame.minY(), slot.frame.width(), slot.frame.height());
        cairo_clip(cr);
        drawSlot(cr, slot, layout.clock, ink);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

} // namespace platform::screen
