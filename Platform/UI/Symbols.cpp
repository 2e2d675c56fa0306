#include "Platform/UI/Symbols.hpp"

#include "Platform/UI/FontLibrary.hpp"
#include "Platform/UI/Layout.hpp"

#include <cmath>
#include <map>
#include <numbers>

namespace platform::ui {

namespace {

// A circular arc from angle a0 to a1 (radians, clockwise on screen), in cubic pieces of at most a
// quarter turn; starts a new sub-path when `start` is set.
void addArc(Path& path, Point c, double r, double a0, double a1, bool start) {
    auto at = [&](double a) { return Point{c.x + r * std::cos(a), c.y + r * std::sin(a)}; };
    if (start) {
        path.move(at(a0));
    }
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(a1 - a0) / (std::numbers::pi / 2))));
    const double step = (a1 - a0) / pieces;
    const double k = 4.0 / 3 * std::tan(step / 4);
    for (int i = 0; i < pieces; ++i) {
        const double s = a0 + i * step, e = s + step;
        const Point p0 = at(s), p1 = at(e);
        path.curve(p1, {p0.x - k * r * std::sin(s), p0.y + k * r * std::cos(s)},
                   {p1.x + k * r * std::sin(e), p1.y - k * r * std::cos(e)});
    }
}

SymbolPart stroke(Path p) {
    return {std::move(p), false};
}
SymbolPart fill(Path p) {
    return {std::move(p), true};
}

// The undo arrow inside a circle: no glyph draws the arrow alone in a ring.
SymbolDefinition uturnBackwardCircle() {
    Path ring;
    ring.addEllipse(Rect(2.5, 2.5, 19, 19));
    Path arrow;
    arrow.move({8, 9.5}).line({13.5, 9.5});
    addArc(arrow, {13.5, 12.75}, 3.25, -std::numbers::pi / 2, std::numbers::pi / 2, false);
    arrow.line({9.5, 16});
    Path head;
    head.move({10.5, 6.5}).line({7.5, 9.5}).line({10.5, 12.5});
    return {{}, {stroke(ring), stroke(arrow), stroke(head)}};
}

// Round caps lengthen each dash by the line width, so the dashes are short and few enough that
// clear gaps stay between them at every weight.
SymbolDefinition dashedCircle() {
    Path dashes;
    constexpr int count = 8;
    constexpr double turn = 2 * std::numbers::pi / count;
    for (int i = 0; i < count; ++i) {
        const double a = i * turn - std::numbers::pi / 2;
        addArc(dashes, {12, 12}, 9.25, a - turn * 0.15, a + turn * 0.15, true);
    }
    return {{}, {stroke(dashes)}};
}

// Two arcs chasing each other round a circle, each ending in a solid triangular head: over the
// top to a head pointing down on the right, under the bottom to a head pointing up on the left.
SymbolDefinition twoArrowsCirclePath() {
    constexpr double r = 7.5, headBase = 3, headHalf = 3.25, tip = 1.25;
    const Point c{12, 12};
    const double end = std::asin(headBase / r);
    Path arcs, heads;
    addArc(arcs, c, r, std::numbers::pi + 0.6, 2 * std::numbers::pi - end, true);
    addArc(arcs, c, r, 0.6, std::numbers::pi - end, true);
    const double x = r * std::cos(end);
    heads.move({c.x + x - headHalf, c.y - headBase})
        .line({c.x + x + headHalf, c.y - headBase})
        .line({c.x + x, c.y + tip})
        .close();
    heads.move({c.x - x + headHalf, c.y + headBase})
        .line({c.x - x - headHalf, c.y + headBase})
        .line({c.x - x, c.y - tip})
        .close();
    return {{}, {stroke(arcs), fill(heads)}};
}

SymbolDefinition insetFilledRectangle() {
    Path outer, inner;
    outer.addRoundedRect(Rect(2.5, 4.5, 19, 15), 3);
    inner.addRoundedRect(Rect(5.5, 7.5, 13, 9), 1.5);
    return {{}, {stroke(outer), fill(inner)}};
}

SymbolDefinition menuBarDockRectangle() {
    Path outer, menuBar, dock;
    outer.addRoundedRect(Rect(2.5, 4.5, 19, 15), 3);
    menuBar.move({2.5, 8.5}).line({21.5, 8.5});
    dock.addRoundedRect(Rect(7.5, 14.5, 9, 2.5), 1.25);
    return {{}, {stroke(outer), stroke(menuBar), fill(dock)}};
}

// A rounded square open at its top right corner, where the badge sits.
SymbolDefinition appBadge() {
    Path square, badge;
    const double x0 = 3, y0 = 6, x1 = 18, y1 = 21, r = 4;
    constexpr double quarter = std::numbers::pi / 2;
    square.move({x1 - 5.5, y0}).line({x0 + r, y0});
    addArc(square, {x0 + r, y0 + r}, r, -quarter, -2 * quarter, false);
    square.line({x0, y1 - r});
    addArc(square, {x0 + r, y1 - r}, r, 2 * quarter, quarter, false);
    square.line({x1 - r, y1});
    addArc(square, {x1 - r, y1 - r}, r, quarter, 0, false);
    square.line({x1, y0 + 5.5});
    badge.addEllipse(Rect(15, 2, 7, 7));
    return {{}, {stroke(square), fill(badge)}};
}

SymbolDefinition glyph(std::string ligature, int quarterTurns = 0) {
    return {{SymbolGlyph{.ligature = std::move(ligature), .quarterTurns = quarterTurns}}, {}};
}

// A base glyph with a badge at its bottom right, set apart by a clear rim.
SymbolDefinition badged(std::string base, std::string badge) {
    return {
        {SymbolGlyph{.ligature = std::move(base), .centre = {10.5, 10.5}, .scale = 0.95},
         SymbolGlyph{.ligature = std::move(badge), .centre = {17.6, 17.6}, .scale = 0.6, .clearance = 1.3}},
        {}};
}

// A television with sparkles on its screen.
SymbolDefinition sparklesTV() {
    return {{SymbolGlyph{.ligature = "tv"},
             SymbolGlyph{.ligature = "auto_awesome", .centre = {12, 10.5}, .scale = 0.5, .filled = true}},
            {}};
}

// Two switches, one above the other: the upper on, the lower off.
SymbolDefinition twoSwitches() {
    return {{SymbolGlyph{.ligature = "toggle_on", .centre = {12, 7.5}, .scale = 0.7},
             SymbolGlyph{.ligature = "toggle_off", .centre = {12, 16.5}, .scale = 0.7}},
            {}};
}

const std::map<std::string, SymbolDefinition>& table() {
    static const std::map<std::string, SymbolDefinition> names = {
        {"app.badge", appBadge()},
        {"arrow.down.to.line", glyph("vertical_align_bottom")},
        {"arrow.triangle.2.circlepath", twoArrowsCirclePath()},
        {"arrow.uturn.backward.circle", uturnBackwardCircle()},
        {"bell.slash.fill", glyph("notifications_off")},
        {"bolt.horizontal", glyph("bolt", 1)},
        {"bubble.left", glyph("chat_bubble")},
        {"chart.bar", glyph("bar_chart")},
        {"checkmark", glyph("check")},
        {"checkmark.circle", glyph("check_circle")},
        {"checkmark.seal.fill", glyph("verified")},
        {"chevron.compact.left", glyph("arrow_back_ios")},
        {"chevron.compact.right", glyph("arrow_forward_ios")},
        {"chevron.left", glyph("arrow_back_ios")},
        {"chevron.right", glyph("arrow_forward_ios")},
        {"circle.dashed", dashedCircle()},
        {"circle.fill", glyph("circle")},
        {"circle.hexagongrid.fill", glyph("blur_circular")},
        {"circle.lefthalf.filled", glyph("contrast")},
        {"command", glyph("keyboard_command_key")},
        {"cloud", glyph("cloud")},
        {"cup.and.saucer.fill", glyph("coffee")},
        {"cursorarrow.click", glyph("ads_click")},
        {"dock.rectangle", glyph("call_to_action")},
        {"dot.radiowaves.left.and.right", glyph("sensors")},
        {"drop.halffull", glyph("opacity")},
        {"exclamationmark.triangle", glyph("warning")},
        {"eye.slash", glyph("visibility_off")},
        {"eye.trianglebadge.exclamationmark", badged("visibility", "warning")},
        {"film", glyph("theaters")},
        {"gearshape", glyph("settings")},
        {"globe", glyph("language")},
        {"hand.raised", glyph("back_hand")},
        {"hourglass", glyph("hourglass")},
        {"keyboard", glyph("keyboard")},
        {"link", glyph("link")},
        {"list.bullet.clipboard", glyph("assignment")},
        {"magnifyingglass", glyph("search")},
        {"menubar.dock.rectangle", menuBarDockRectangle()},
        {"menubar.rectangle", glyph("web_asset")},
        {"mic.slash.fill", glyph("mic_off")},
        {"minus.circle", glyph("do_not_disturb_on")},
        {"moon", glyph("dark_mode")},
        {"moon.fill", glyph("dark_mode")},
        {"phone", glyph("call")},
        {"photo", glyph("photo")},
        {"power", glyph("power_settings_new")},
        {"record.circle", glyph("radio_button_checked")},
        {"rectangle.dashed", glyph("select")},
        {"rectangle.inset.filled", insetFilledRectangle()},
        {"smallcircle.filled.circle", glyph("adjust")},
        {"sparkles.tv", sparklesTV()},
        {"switch.2", twoSwitches()},
        {"theatermasks", glyph("theater_comedy")},
        {"theatermasks.fill", glyph("theater_comedy")},
        {"timer", glyph("timer")},
        {"trash", glyph("delete")},
        {"video", glyph("videocam")},
        {"wifi", glyph("wifi")},
        {"xmark", glyph("close")},
        {"xmark.circle.fill", glyph("cancel")},
    };
    return names;
}

} // namespace

const SymbolDefinition* SymbolRegistry::find(const std::string& symbolName) {
    const auto& t = table();
    auto it = t.find(symbolName);
    return it == t.end() ? nullptr : &it->second;
}

bool SymbolRegistry::isFilled(const std::string& symbolName) {
    return symbolName.ends_with(".fill");
}

std::vector<std::string> SymbolRegistry::registeredNames() {
    std::vector<std::string> out;
    for (const auto& [name, definition] : table()) {
        out.push_back(name);
    }
    return out;
}

FontWeight SymbolRegistry::weightAt(FontWeight weight, double side) {
    if (side > LayoutEngine::symbolSide(12) + 1e-9 || weight == FontWeight::black) {
        return weight;
    }
    return static_cast<FontWeight>(static_cast<int>(weight) + 1);
}

double SymbolRegistry::lineWidth(FontWeight weight) {
    // The symbol font's strokes: about 1 unit of 24 at its lightest, 2 at regular, 3 at bold.
    return 1.0 + (cssWeight(weight) - 100) / 300.0;
}

} // namespace platform::ui
