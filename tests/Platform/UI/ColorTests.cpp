#include "Platform/UI/Gradient.hpp"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

TEST(ColorTest, DynamicColourResolvesPerAppearance) {
    const Color ink2 = Color::dynamic(0x231A14, 0xF3E8D8, 0.68, 0.70);
    const RGBA light = ink2.resolve(ColorScheme::light);
    const RGBA dark = ink2.resolve(ColorScheme::dark);
    EXPECT_DOUBLE_EQ(light.red, 0x23 / 255.0);
    EXPECT_DOUBLE_EQ(light.alpha, 0.68);
    EXPECT_DOUBLE_EQ(dark.blue, 0xD8 / 255.0);
    EXPECT_DOUBLE_EQ(dark.alpha, 0.70);
    EXPECT_TRUE(ink2.isDynamic());

    const Color fixed = Color::hex(0xF5B451);
    EXPECT_FALSE(fixed.isDynamic());
    EXPECT_EQ(fixed.resolve(ColorScheme::light), fixed.resolve(ColorScheme::dark));
    EXPECT_DOUBLE_EQ(fixed.opacity(0.5).resolve(ColorScheme::dark).alpha, 0.5);
}

TEST(ColorTest, MixInterpolatesEachAppearance) {
    const Color a = Color::dynamic(Color::hex(0x000000), Color::hex(0xFFFFFF));
    const Color b = Color::hex(0xFF0000, 0);
    const Color m = mix(a, b, 0.25);
    EXPECT_DOUBLE_EQ(m.resolve(ColorScheme::light).red, 0.25);
    EXPECT_DOUBLE_EQ(m.resolve(ColorScheme::light).alpha, 0.75);
    EXPECT_DOUBLE_EQ(m.resolve(ColorScheme::dark).green, 0.75);
}

TEST(GradientTest, ClearStopsTakeNeighbourColourAtZeroAlpha) {
    const Color glow = Color::hex(0xFFE2A8);
    const Color red = Color::hex(0xFF0000);
    // glow → clear: the clear end is glow at alpha 0, not transparent black.
    auto stops = resolveStops(Gradient::colors({glow, Color::clear}), ColorScheme::dark);
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_DOUBLE_EQ(stops[1].color.red, 1.0);
    EXPECT_DOUBLE_EQ(stops[1].color.green, 0xE2 / 255.0);
    EXPECT_DOUBLE_EQ(stops[1].color.alpha, 0);

    // Between two different colours a clear stop splits so each side fades its own colour.
    stops = resolveStops(Gradient::colors({glow, Color::clear, red}), ColorScheme::light);
    ASSERT_EQ(stops.size(), 4u);
    EXPECT_DOUBLE_EQ(stops[1].location, 0.5);
    EXPECT_DOUBLE_EQ(stops[1].color.green, 0xE2 / 255.0);
    EXPECT_DOUBLE_EQ(stops[2].location, 0.5);
    EXPECT_DOUBLE_EQ(stops[2].color.green, 0);

    // Two clears in a row keep the neighbours on each side.
    stops = resolveStops(Gradient::colors({Color::black.opacity(0.45), Color::clear, Color::clear,
                                           Color::black.opacity(0.35)}),
                         ColorScheme::light);
    ASSERT_EQ(stops.size(), 4u);
    for (const auto& s : stops) {
        EXPECT_DOUBLE_EQ(s.color.red, 0);
    }
    // Stops given out of order are drawn in order of location.
    Gradient g{{{red, 1}, {glow, 0}}};
    stops = resolveStops(g, ColorScheme::light);
    EXPECT_DOUBLE_EQ(stops[0].location, 0);
    EXPECT_DOUBLE_EQ(stops[0].color.green, 0xE2 / 255.0);
}

} // namespace
