/*
 * Lays out and draws the Dock. layoutDock takes the running regular apps with Finder first,
 * centres a platter of fixed-size tiles above the display's bottom gap, and ends with a Trash
 * tile. drawDock paints that layout: a rounded platter, a coloured tile with an initial and a
 * running dot for each app, and a Trash symbol. A tile's colour comes from hashing its bundle
 * identifier, or its name when there is none, so an app keeps the same colour from frame to frame.
 */
#include "Platform/Screen/Dock.hpp"

#include "Platform/Host/FrameConstraint.hpp"
#include "Platform/Screen/Appearance.hpp"
#include "Platform/Screen/Painting.hpp"

#include <cairo.h>
#include <cmath>

namespace platform::screen {

namespace {

// Tile size, gap and padding are in points.
constexpr double tileSize = 48, tileGap = 6, padding = 6;
// What the Dock takes of the display's foot is what the window server keeps windows above.
constexpr double bottomGap = host::dockThickness - tileSize - 2 * padding;
// Fails the build if the host's dock thickness cannot hold a tile and its padding.
static_assert(bottomGap >= 0);
const ui::Font initialFont = ui::Font::system(24, ui::FontWeight::bold);

// A steady colour for an app, picked from its bundle identifier.
ui::RGBA iconColor(const std::string& key) {
    // An xor-and-multiply hash over the bytes. It is then reduced to a hue in 0–359 and converted
    // from HSV with fixed saturation 0.55 and value 0.85.
    std::uint32_t hash = 2166136261u;
    for (const unsigned char c : key) {
        hash = (hash ^ c) * 16777619u;
    }
    // Hue in sixths of the circle, in [0, 6).
    const double hue = (hash % 360) / 60.0;
    // x rises and falls from 0 to 1 across each pair of sectors, giving the middle channel's share
    // of chroma.
    const double x = 1 - std::fabs(std::fmod(hue, 2) - 1);
    const double s = 0.55, v = 0.85, c = s * v, m = v - c;
    // Truncation yields 0–5, indexing one of the six colour sectors.
    const int sector = static_cast<int>(hue);
    const double r[] = {c, x * c, 0, 0, x * c, c};
    const double g[] = {x * c, c, c, x * c, 0, 0};
    const double b[] = {0, 0, x * c, c, c, x * c};
    return {r[sector] + m, g[sector] + m, b[sector] + m, 1};
}

std::string initialOf(const std::string& name) {
    if (name.empty()) {
        return "?";
    }
    // The first character, whole even when it takes several bytes.
    std::size_t length = 1;
    // UTF-8 continuation bytes have their top bits 10. For example, "É" is C3 89, so the length
    // becomes 2.
    while (length < name.size() && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) {
        ++length;
    }
    return name.substr(0, length);
}

} // namespace

DockLayout layoutDock(const host::HostState& state, Size display) {
    DockLayout layout;
    std::vector<const host::AppRecord*> apps;
    for (const auto& app : state.apps) {
        if (app.terminated || app.policy != host::ActivationPolicy::regular) {
            continue;
        }
        // Finder always leads.
        if (app.bundleID == finderBundleID) {
            apps.insert(apps.begin(), &app);
        } else {
            apps.push_back(&app);
        }
    }
    // The extra tile is the Trash. For example, three apps give count 4 and width 12 + 4·48 + 3·6
    // = 222.
    const double count = static_cast<double>(apps.size() + 1);
    const double width = 2 * padding + count * tileSize + (count - 1) * tileGap;
    const double height = tileSize + 2 * padding;
    // Centred horizontally, with its bottom edge bottomGap above the display's foot.
    layout.platter = Rect((display.width - width) / 2, display.height - bottomGap - height, width, height);
    double x = layout.platter.minX() + padding;
    const double y = layout.platter.minY() + padding;
    for (const auto* app : apps) {
        layout.tiles.push_back(
            {Rect(x, y, tileSize, tileSize), app->pid, app->name.value_or(""), app->bundleID.value_or("")});
        x += tileSize + tileGap;
    }
    layout.tiles.push_back({Rect(x, y, tileSize, tileSize), std::nullopt, "Trash", ""});
    return layout;
}

void drawDock(cairo_t* cr, const DockLayout& layout, ui::ColorScheme scheme) {
    const bool dark = scheme == ui::ColorScheme::dark;
    painting::roundedRectangle(cr, layout.platter, 16);
    painting::setSource(cr, dark ? ui::RGBA{0.16, 0.16, 0.18, 0.62} : ui::RGBA{1, 1, 1, 0.42});
    cairo_fill_preserve(cr);
    painting::setSource(cr, dark ? ui::RGBA{1, 1, 1, 0.18} : ui::RGBA{1, 1, 1, 0.55});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    for (const auto& tile : layout.tiles) {
        painting::roundedRectangle(cr, tile.frame, 11);
        // The Trash is the only tile without a pid.
        if (!tile.pid) {
            painting::setSource(cr, {0.86, 0.87, 0.89, 1});
            cairo_fill(cr);
            const Size size = painting::symbolSize("trash", 30);
            painting::drawSymbol(cr, "trash", 30,
                                 {tile.frame.midX() - size.width / 2, tile.frame.midY() - size.height / 2},
                                 {0.36, 0.38, 0.42, 1});
            continue;
        }
        // Falls back to the name for apps without a bundle identifier.
        painting::setSource(cr, iconColor(tile.bundleID.empty() ? tile.name : tile.bundleID));
        cairo_fill(cr);
        const std::string initial = initialOf(tile.name);
        const Size size = painting::textSize(initial, initialFont);
        painting::drawText(cr, initial, initialFont,
                           {tile.frame.midX() - size.width / 2, tile.frame.midY() - size.height / 2},
                           {1, 1, 1, 1});
        // Every app in the Dock runs: the dot under it says so.
        cairo_arc(cr, tile.frame.midX(), layout.platter.maxY() - 2.5, 1.6, 0, 2 * M_PI);
        // The dot sits 2.5 points above the platter's bottom edge, under the tile's centre.
        painting::setSource(cr, dark ? ui::RGBA{1, 1, 1, 0.8} : ui::RGBA{0, 0, 0, 0.7});
        cairo_fill(cr);
    }
}

} // namespace platform::screen
