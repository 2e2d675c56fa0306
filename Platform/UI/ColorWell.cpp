/*
 * Provides a colour well: a small button showing the bound colour that toggles an "open" state,
 * and while open it floats a grid of named swatches next to it. Colours are compared and labelled
 * through rgbOf, which uses only the light appearance rounded to bytes. Picking a swatch closes
 * the panel and writes Color::hex of that swatch to the binding, so alpha and any dark variant are
 * replaced.
 */
#include "Platform/UI/ColorWell.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ControlLook.hpp"
#include "Platform/UI/Node.hpp"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

class WellStyle : public ButtonStyle {
public:
    View makeBody(const ButtonStyleConfiguration& configuration) const override {
        // The pressed flag is passed on to the shared bezel look.
        return look::bezel(configuration.label, 5, configuration.isPressed);
    }
};

class SwatchStyle : public ButtonStyle {
public:
    View makeBody(const ButtonStyleConfiguration& configuration) const override {
        // Swatches only dim to 80% while pressed.
        return configuration.label.opacity(configuration.isPressed ? 0.8 : 1);
    }
};

std::uint32_t rgbOf(const Color& color) {
    // Only the light value counts, so a dynamic colour is identified by its light appearance and
    // alpha is dropped.
    const RGBA c = color.resolve(ColorScheme::light);
    auto byte = [](double v) {
        // Channels are clamped and rounded: 0.5 × 255 = 127.5 rounds to 128 (0x80).
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    return (byte(c.red) << 16) | (byte(c.green) << 8) | byte(c.blue);
}

const Color hairline = Color::dynamic(Color::rgb(0, 0, 0, 0.2), Color::rgb(1, 1, 1, 0.25));

View swatchGrid(std::uint32_t current, const Binding<Color>& color, const State<bool>& open) {
    std::vector<View> cells;
    for (const auto& swatch : colorWellSwatches()) {
        // Exact byte equality, so a colour shows as chosen only when it rounds to a swatch's
        // value.
        const bool chosen = swatch.rgb == current;
        const View face =
            RoundedRectangle(3)
                .fill(Color::hex(swatch.rgb))
                .overlay(RoundedRectangle(3).strokeBorder(hairline, 0.5))
                .frame(18, 18)
                .padding(2)
                .overlay(RoundedRectangle(4).strokeBorder(chosen ? SystemColor::accent : Color::clear, 2));
        // The value is copied out so that the closure holds its own copy of the number.
        const std::uint32_t rgb = swatch.rgb;
        View cell = Button(
                        [color, open, rgb] {
                            // The panel is closed before the new colour is written.
                            open.set(false);
                            color.set(Color::hex(rgb));
                        },
                        face)
                        .buttonStyle(SwatchStyle())
                        .accessibilityRole("swatch")
                        .accessibilityLabel(swatch.name)
                        .accessibilityValue(hexString(Color::hex(rgb)));
        cells.push_back(chosen ? cell.accessibilityAddTraits(AccessibilityTrait::isSelected) : cell);
    }
    // Six fixed 22-point columns; the 24 swatches fill four rows in table order.
    return look::floatingPanel(LazyVGrid(std::vector<GridItem>(6, GridItem::fixed(22).withSpacing(4)),
                                         {.alignment = HorizontalAlignment::center, .spacing = 4},
                                         std::move(cells))
                                   .padding(8)
                                   .fixedSize());
}

} // namespace

const std::vector<NamedColor>& colorWellSwatches() {
    // Built once on first use; the order here is the grid order, left to right and row by row.
    static const std::vector<NamedColor> swatches{
        {"Red", 0xFF3B30},       {"Orange", 0xFF9500},    {"Yellow", 0xFFCC00},   {"Green", 0x34C759},
        {"Mint", 0x00C7BE},      {"Teal", 0x30B0C7},      {"Cyan", 0x32ADE6},     {"Blue", 0x007AFF},
        {"Indigo", 0x5856D6},    {"Purple", 0xAF52DE},    {"Pink", 0xFF2D55},     {"Brown", 0xA2845E},
        {"Wine", 0x7B1E24},      {"Rust", 0xA4471C},      {"Olive", 0x6B6B1E},    {"Forest", 0x1E5B32},
        {"Deep Teal", 0x0E4F55}, {"Navy", 0x1A2F6B},      {"White", 0xFFFFFF},    {"Light Grey", 0xD1D1D6},
        {"Grey", 0x8E8E93},      {"Dark Grey", 0x48484A}, {"Charcoal", 0x1C1C1E}, {"Black", 0x000000},
    };
    return swatches;
}

std::string hexString(const Color& color) {
    static const char* digits = "0123456789ABCDEF";
    const std::uint32_t rgb = rgbOf(color);
    std::string out = "#";
    // Six hex digits, high nibble first: 0x007AFF gives "#007AFF".
    for (int shift = 20; shift >= 0; shift -= 4) {
        out += digits[(rgb >> shift) & 0xF];
    }
    return out;
}

View ColorWell(std::string label, Binding<Color> color) {
    return StatefulView([label = std::move(label), color](Scope& scope) {
        // Kept in the scope under "open", so the flag survives rebuilds of this view.
        auto open = scope.state("open", false);
        // The face and the accessibility value show this rounded, light-only value, not the exact
        // bound colour.
        const std::uint32_t current = rgbOf(color.get());
        const bool enabled = scope.environment().isEnabled;
        const View face = RoundedRectangle(2.5)
                              .fill(Color::hex(current))
                              .overlay(RoundedRectangle(2.5).strokeBorder(hairline, 0.5))
                              .padding(EdgeInsets{4, 5, 4, 5})
                              .frame(44, 23);
        // The button toggles the panel, while a swatch pick or the floating node's dismiss
        // callback closes it.
        View well = Button([open] { open.set(!open.get()); }, face)
                        .buttonStyle(WellStyle())
                        .opacity(look::enabledOpacity(enabled))
                        .accessibilityRole("colorwell")
                        .accessibilityLabel(label)
                        .accessibilityValue(hexString(Color::hex(current)));
        if (open.get()) {
            // While open, the well is wrapped in a FloatingNode whose layer is the swatch grid and
            // whose dismiss callback clears the open state.
            well = wrapView(FloatingNode{.layer = swatchGrid(current, color, open),
                                         .dismiss = [open] { open.set(false); }},
                            well);
        }
        return well;
    });
}

} // namespace platform::ui
