/*
 * Builds the home page's switch tiles and the grid that holds them. Each tile reads the store once
 * when built, which fixes whether it is on, its second line, its tooltip and its click action. It
 * hands those copies to a stateful closure that adds hover and an eased on-level. The grid asks
 * settings for the pinned kinds in order and makes one tile per kind, identified by the kind's raw
 * value. Above the tiles it puts a header with the count that are on and a button to the page of
 * all switches.
 */
#include "Corvelane/Dropdown/SwitchGrid.hpp"

#include "Corvelane/DesignKit/Kicker.hpp"
#include "Corvelane/DesignKit/Motion.hpp"
#include "Corvelane/DesignKit/Tag.hpp"
#include "Corvelane/DesignKit/Theme.hpp"
#include "Corvelane/Dropdown/CueListView.hpp"
#include "Corvelane/Dropdown/SwitchHelpers.hpp"
#include "CorvelaneCore/Stage/Fmt.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/State.hpp"

namespace corvelane {

using namespace platform::ui;

namespace {

// The tile's second line: the first of auto-off time, on, the board's note, the short availability
// note and the hotkey that applies.
std::optional<std::string> subtitle(const StageStore& store, SwitchKind kind, bool isOn) {
    // A running auto-off timer beats everything, even the plain "On", so a timed switch shows "Off
    // in" followed by the clock of what remains.
    if (const auto left = store.board().remaining(kind)) {
        return "Off in " + Fmt::clock(*left);
    }
    if (isOn) {
        return "On";
    }
    if (const auto note = boardNote(store, kind)) {
        return note;
    }
    // Reached only while the switch is off and the board has no note for it; the full availability
    // note is shortened to fit the small tile.
    if (const auto note = availabilityNote(store, kind)) {
        return CueListView::shortNote(*note);
    }
    if (const auto hotkey = store.settings().prefs(kind).hotkey) {
        return hotkey->display();
    }
    return std::nullopt;
}

} // namespace

SwitchTile::operator View() const {
    const bool isOn = store->board().isOn(kind);
    const std::optional<std::string> second = subtitle(*store, kind, isOn);
    const std::string name(title(kind));
    // The board's note, when there is one, replaces the switch's fixed description as the tooltip.
    const std::string tooltip = boardNote(*store, kind).value_or(std::string(note(kind)));
    const auto tap = flipSwitch(store, kind);

    // The init-capture copies the member kind, so the closure holds its own value instead of
    // reading it through this.
    const View tile = StatefulView([=, kind = kind](Scope& scope) {
        const auto hover = scope.state<bool>("hover", false);
        // 0 off … 1 on: fill, border, glow and text colours ease together.
        const double lit = scope.animate("on", isOn ? 1.0 : 0.0);
        std::vector<View> lines{Text(name)
                                    .font(Theme::Typo::smallStrong)
                                    .foregroundStyle(mix(Theme::ink, Theme::onLight, lit))
                                    .lineLimit(1)
                                    .minimumScaleFactor(0.85)};
        if (second) {
            lines.push_back(Text(*second)
                                .font(Font::system(10))
                                .foregroundStyle(mix(Theme::ink3, Theme::onLight.opacity(0.7), lit))
                                .lineLimit(1));
        }
        // Hover changes only the off fill; at lit 1 the mix is all lightFill, so hovering a lit
        // tile shows no change.
        const Color offFill = hover.get() ? Theme::well : Theme::panel;
        const View label =
            HStack({VerticalAlignment::center, 7},
                   {
                       Symbol(std::string(symbol(kind)))
                           .font(Font::system(12, FontWeight::semibold))
                           .frame(18, std::nullopt)
                           .foregroundStyle(mix(Theme::ink2, Theme::onLight, lit)),
                       VStack({HorizontalAlignment::leading, 0}, std::move(lines)),
                       Spacer(0),
                   })
                .padding(Edges::horizontal, 8)
                .frame(std::nullopt, 36)
                // The glow follows the tile's outline, so it is cast by the plate alone.
                .background(RoundedRectangle(Theme::Radius::tile)
                                .fill(mix(offFill, Theme::lightFill, lit))
                                .shadow(Theme::lightFill.opacity(0.35 * lit), 6))
                .overlay(RoundedRectangle(Theme::Radius::tile).strokeBorder(Theme::rule.opacity(1 - lit), 1))
                .contentShape(RectangleShape());
        return Button(tap, label)
            .buttonStyle(PlainButtonStyle())
            .onHover([hover](bool inside) { hover.set(inside); })
            .help(tooltip)
            .accessibilityLabel(name)
            .accessibilityValue(isAction(kind) ? "" : (isOn ? "On" : "Off"));
    });
    // The animation is tied to isOn as 0 or 1, so the tile's change eases when a later build sees
    // the switch flipped.
    return MotionAnimation(tile, Motion::snappy, isOn ? 1 : 0);
}

SwitchGrid::operator View() const {
    const SwitchBoard& board = store->board();
    std::vector<View> header{Kicker("Switches", Theme::ink3)};
    // The tag appears only with at least one switch on, for example "2 on"; with none it is left
    // out.
    if (board.onCount() >= 1) {
        header.push_back(
            Tag(std::to_string(board.onCount()) + " on", std::nullopt, Theme::light, Theme::lightSoft));
    }
    header.push_back(Spacer());
    header.push_back(Button(turnPage(store, PopoverRoute::switches),
                            Text("Show all").font(Theme::Typo::small).foregroundStyle(Theme::light))
                         .buttonStyle(PlainButtonStyle()));

    // Settings decide both which tiles appear and their order; the grid has two flexible columns
    // at least 10 wide, 6 apart.
    const std::vector<SwitchKind> pinned = store->settings().pinnedSwitches();
    std::vector<View> tiles;
    for (const SwitchKind kind : pinned) {
        tiles.push_back(View(SwitchTile{store, kind}).id(std::string(rawValue(kind))));
    }
    std::vector<View> column{
        HStack({VerticalAlignment::center}, std::move(header)),
        LazyVGrid({GridItem::flexible(10).withSpacing(6), GridItem::flexible(10)},
                  {HorizontalAlignment::center, 6}, std::move(tiles)),
    };
    // An empty pin list still draws the header and an empty grid, then this hint below them.
    if (pinned.empty()) {
        column.push_back(Text("No switches pinned. Pick some in Settings › Switches.")
                             .font(Theme::Typo::small)
                             .foregroundStyle(Theme::ink3));
    }
    return VStack({HorizontalAlignment::leading, 6}, std::move(column));
}

} // namespace corvelane
