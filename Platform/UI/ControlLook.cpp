/*
 * Defines the system colour constants and the chrome the controls share: bezels, chevron
 * indicators, focus rings, floating panels and the menu panel. menuPanel walks the items and turns
 * each one into a divider line, a section caption or, through menuRow, a button. Each such row
 * reads and writes the shared MenuHighlight and hands its item and the close callback to
 * chooseMenuItem when chosen. floatingPanel gives menuPanel and other floating content their
 * rounded, bordered, shadowed backdrop. enabledOpacity and formatNumber give controls their
 * disabled fade and their accessibility value text.
 */
#include "Platform/UI/ControlLook.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/Node.hpp"

#include <charconv>
#include <cmath>

namespace platform::ui {

namespace SystemColor {
// Each colour pairs a light value with a dark one, and the colour scheme in effect picks between
// them when drawn.
const Color accent = Color::dynamic(0x007AFF, 0x0A84FF);
const Color windowBackground = Color::dynamic(0xECECEC, 0x323232);
const Color separator = Color::dynamic(Color::rgb(0, 0, 0, 0.1), Color::rgb(1, 1, 1, 0.12));
const Color tertiaryLabel = Color::dynamic(Color::rgb(0, 0, 0, 0.26), Color::rgb(1, 1, 1, 0.25));
const Color textBackground = Color::dynamic(0xFFFFFF, 0x1E1E1E);
const Color toolbar = Color::dynamic(0xF6F6F6, 0x3A3A3A);
const Color selectedTextBackground = Color::dynamic(0xB3D7FF, 0x3F638B);
const Color unemphasizedSelectedTextBackground = Color::dynamic(0xDCDCDC, 0x464646);
} // namespace SystemColor

namespace look {

namespace {

// The menu fill stays at 0.98 alpha in both schemes, so it is nearly opaque.
const Color menuBackground = Color::dynamic(Color::hex(0xF4F4F4, 0.98), Color::hex(0x2B2B2D, 0.98));
const Color menuBorder = Color::dynamic(Color::rgb(0, 0, 0, 0.16), Color::rgb(1, 1, 1, 0.16));

// A menu row: no press dimming; the highlight is the menu's.
class MenuRowStyle : public ButtonStyle {
public:
    // Returning the label untouched means a press adds no dimming or bezel; the row's own
    // background carries the highlight.
    View makeBody(const ButtonStyleConfiguration& configuration) const override {
        return configuration.label;
    }
};

// The tick's points are fractions of the rect, so it scales with its frame; in the 9×8 frame it
// starts 0.9 from the left edge at mid-height.
View checkmark(ShapeStyle style) {
    return PathShape([](const Rect& r) {
               return Path()
                   .move({r.minX() + r.width() * 0.1, r.midY()})
                   .line({r.minX() + r.width() * 0.4, r.maxY() - r.height() * 0.1})
                   .line({r.maxX() - r.width() * 0.05, r.minY() + r.height() * 0.1});
           })
        .stroke(style, 1.6)
        .frame(9, 8);
}

// A row is lit only when it is enabled and the shared highlight holds its index, so a disabled row
// never shows the accent.
View menuRow(const MenuItem& item, std::size_t index, const std::function<void()>& close, bool checkColumn,
             const MenuHighlight& highlight) {
    const bool lit = item.enabled && highlight.get() == index;
    // Disabled rows use the faint tertiary ink, lit rows use white on the accent, and all other
    // rows use the primary colour.
    const ShapeStyle ink = !item.enabled ? ShapeStyle(SystemColor::tertiaryLabel)
                           : lit         ? ShapeStyle(Color::white)
                                         : ShapeStyle(Color::primary);
    std::vector<View> parts;
    if (checkColumn) {
        // With a check column, every row reserves the 14-point slot whether checked or not, so all
        // titles line up.
        parts.push_back((item.checked ? checkmark(ink) : EmptyView()).frame(14, 14, Alignment::center));
    }
    const View title = Text(item.title).font(Font::system(13)).foregroundStyle(ink).lineLimit(1);
    parts.push_back(item.checked ? title.id(floatingTitleId) : title);
    // The spacer pushes the key equivalent to the trailing edge; the key's 20-point leading
    // padding keeps it off the title.
    parts.push_back(Spacer(0));
    if (!item.keyEquivalent.empty()) {
        // A disabled item's key is as faint as its title.
        const ShapeStyle keyInk = lit || !item.enabled ? ink : ShapeStyle(Color::secondary);
        parts.push_back(Text(item.keyEquivalent)
                            .font(Font::system(13))
                            .foregroundStyle(keyInk)
                            .lineLimit(1)
                            .padding(Edges::leading, 20));
    }
    // Entering a row highlights it (a disabled one takes the highlight away); leaving the
    // highlighted row clears it, so a key moves on from where the pointer left it.
    const bool enabled = item.enabled;
    // The leading inset is 6 with a check column and 10 without. contentShape makes the whole
    // rectangle respond to hover and clicks, including the empty gap between title and key.
    View row = HStack({.spacing = 4}, std::move(parts))
                   .padding(EdgeInsets{0, checkColumn ? 6.0 : 10.0, 0, 16})
                   .frame(std::nullopt, 22)
                   .background(RoundedRectangle(4).fill(lit ? SystemColor::accent : Color::clear))
                   .padding(Edges::horizontal, 5)
                   .contentShape(RectangleShape())
                   .onHover([highlight, index, enabled](bool inside) {
                       if (inside) {
                           highlight.set(enabled ? std::optional(index) : std::nullopt);
                       } else if (highlight.get() == index) {
                           highlight.set(std::nullopt);
                       }
                   });
    // The lambda captures the item and close by value, so the action does not depend on the items
    // vector the panel was built from.
    View button = Button([item, close] { chooseMenuItem(item, close); }, row)
                      .buttonStyle(MenuRowStyle())
                      .disabled(!item.enabled)
                      .accessibilityRole("menuitem")
                      .accessibilityLabel(item.title);
    // Checked items carry the selected trait for accessibility.
    return item.checked ? button.accessibilityAddTraits(AccessibilityTrait::isSelected) : button;
}

} // namespace

// Pressing darkens the face in light mode (0xFFFFFF to 0xDCDCDC) and lightens it in dark mode
// (0x656565 to 0x767676). The hairline border is overlaid above the label.
View bezel(View label, double radius, bool pressed) {
    const Color face = pressed ? Color::dynamic(Color::hex(0xDCDCDC), Color::hex(0x767676))
                               : Color::dynamic(Color::hex(0xFFFFFF), Color::hex(0x656565));
    // The shadow comes from the face alone: a lone shape casts it from a cached outline.
    return label
        .background(RoundedRectangle(radius).fill(face).shadow(
            Color::dynamic(Color::rgb(0, 0, 0, 0.18), Color::rgb(0, 0, 0, 0.35)), 0.6, 0, 0.5))
        .overlay(RoundedRectangle(radius).strokeBorder(
            Color::dynamic(Color::rgb(0, 0, 0, 0.16), Color::rgb(1, 1, 1, 0.10)), 0.5));
}

View popUpIndicator() {
    // The two chevrons sit 1.6 above and below the middle, each 2.6 wide on either side of the
    // centre and 2.4 tall; the upper tip is therefore at midY − 4.0.
    const View chevrons = PathShape([](const Rect& r) {
                              const double cx = r.midX(), w = 2.6, h = 2.4;
                              return Path()
                                  .move({cx - w, r.midY() - 1.6})
                                  .line({cx, r.midY() - 1.6 - h})
                                  .line({cx + w, r.midY() - 1.6})
                                  .move({cx - w, r.midY() + 1.6})
                                  .line({cx, r.midY() + 1.6 + h})
                                  .line({cx + w, r.midY() + 1.6});
                          }).stroke(Color::white, 1.4);
    return ZStack({RoundedRectangle(4).fill(SystemColor::accent), chevrons}).frame(16, 16);
}

// One downward V across the full 7-point width, running from 30% below the top down to 30% above
// the bottom.
View pullDownChevron(ShapeStyle style) {
    return PathShape([](const Rect& r) {
               return Path()
                   .move({r.minX(), r.minY() + r.height() * 0.3})
                   .line({r.midX(), r.maxY() - r.height() * 0.3})
                   .line({r.maxX(), r.minY() + r.height() * 0.3});
           })
        .stroke(style, 1.4)
        .frame(7, 8);
}

View menuPanel(const std::vector<MenuItem>& items, std::function<void()> close, bool checkColumn,
               MenuHighlight highlight) {
    std::vector<View> rows;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = items[i];
        switch (item.kind) {
        case MenuItem::Kind::divider:
            // A divider is a 1-point line inset 5 vertically and 10 horizontally.
            rows.push_back(Rectangle()
                               .fill(SystemColor::separator)
                               .frame(std::nullopt, 1)
                               .padding(EdgeInsets{5, 10, 5, 10}));
            break;
        case MenuItem::Kind::section:
            // The first caption gets 2 points of top padding instead of 6, so the panel does not
            // open with a gap.
            rows.push_back(HStack({Text(item.title)
                                       .font(Font::system(11, FontWeight::semibold))
                                       .foregroundStyle(Color::secondary),
                                   Spacer(0)})
                               .padding(EdgeInsets{i == 0 ? 2.0 : 6.0, 15, 2, 16})
                               .accessibilityAddTraits(AccessibilityTrait::header));
            break;
        case MenuItem::Kind::action:
            rows.push_back(
                menuRow(item, i, close, checkColumn, highlight).id(std::to_string(i) + item.title));
            break;
        }
    }
    // An empty item list still produces a 60×4 panel rather than one of zero size.
    if (rows.empty()) {
        rows.push_back(Spacer(0).frame(60, 4));
    }
    // Every row spans the widest: an unseen copy at its ideal size sets the width the rows fill.
    const View column = VStack({.alignment = HorizontalAlignment::leading, .spacing = 0}, std::move(rows))
                            .padding(Edges::vertical, 5);
    // The sizing copy has opacity 0 and is hidden from accessibility, so only the overlaid column
    // is seen and read.
    return floatingPanel(column.fixedSize(true, true)
                             .frame(FrameLimits{.maxWidth = infinity, .alignment = Alignment::topLeading})
                             .opacity(0)
                             .accessibilityHidden(true)
                             .overlay(column, Alignment::topLeading));
}

// The same 7-point rounded shape fills, outlines and bounds hit-testing, so clicks count only
// inside the rounded outline.
View floatingPanel(View content) {
    const Shape panel = RoundedRectangleShape(7);
    return content.background(ShapeView(panel).fill(menuBackground))
        .overlay(ShapeView(panel).strokeBorder(menuBorder, 0.5))
        .shadow(Color::rgb(0, 0, 0, 0.28), 14, 0, 6)
        .contentShape(panel);
}

// The ring is the shape filled with the accent at 0.5 opacity, grown 3 points on every side by
// negative padding and drawn behind the content.
View focusRing(View content, Shape shape, bool focused) {
    if (!focused) {
        return content;
    }
    return content.background(ShapeView(shape).fill(SystemColor::accent.opacity(0.5)).padding(-3));
}

double enabledOpacity(bool enabled) {
    return enabled ? 1 : 0.45;
}

std::string formatNumber(double value) {
    if (!std::isfinite(value)) {
        return "0";
    }
    const double rounded = std::round(value * 1000) / 1000;
    char buffer[64];
    // A rounded zero is replaced by +0.0, so −0.0004 prints as "0" rather than "-0".
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, rounded == 0 ? 0.0 : rounded);
    return ec == std::errc() ? std::string(buffer, end) : "0";
}

} // namespace look

} // namespace platform::ui
