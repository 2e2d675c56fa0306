/*
 * Table-driven tests for the look each button style computes. Each row fixes compact, enabled,
 * pressed and hovered (plus reduced motion for the primary style) and checks font size, padding,
 * opacity and the style-specific effects.
 */
#include "Corvelane/DesignKit/Motion.hpp"
#include "Corvelane/DesignKit/PrimaryButtonStyle.hpp"
#include "Corvelane/DesignKit/QuietButtonStyle.hpp"
#include "Corvelane/DesignKit/Theme.hpp"

#include <gtest/gtest.h>

namespace corvelane {
namespace {

using platform::ui::Animation;

TEST(PrimaryButtonStyle, LookForEveryState) {
    struct Row {
        bool compact, enabled, pressed, hovered, reduce;
        double fontSize, hPad, vPad, sheen, opacity, scale;
        bool faded;
    };
    const Row rows[] = {
        // compact enabled pressed hovered reduce | font hPad vPad sheen opacity scale fade
        {false, true, false, false, false, 13, 14, 7, 0, 1, 1, false},
        {true, true, false, false, false, 12, 10, 4, 0, 1, 1, false},
        {false, true, false, true, false, 13, 14, 7, 0.14, 1, 1, false},
        {false, true, true, false, false, 13, 14, 7, 0, 0.85, 0.97, false},
        {false, true, true, true, false, 13, 14, 7, 0.14, 0.85, 0.97, false},
        // Reduced motion: no press scale, the fade instead of the spring.
        {false, true, true, false, true, 13, 14, 7, 0, 0.85, 1, true},
        {true, true, false, true, true, 12, 10, 4, 0.14, 1, 1, true},
        // Disabled: dimmed, no sheen, never shrinks.
        {false, false, false, true, false, 13, 14, 7, 0, 0.4, 1, false},
        {true, false, true, true, false, 12, 10, 4, 0, 0.4, 1, false},
        {false, false, true, false, true, 13, 14, 7, 0, 0.4, 1, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "compact " << r.compact << " enabled " << r.enabled << " pressed "
                                        << r.pressed << " hovered " << r.hovered << " reduce " << r.reduce);
        // The fill and text colors are fixed because the look is not expected to depend on them.
        const PrimaryButtonStyle style(r.compact, Theme::lightFill, Theme::onLight);
        const auto look = style.look(r.enabled, r.pressed, r.hovered, r.reduce);
        // EXPECT_EQ on doubles needs exact equality, so the table values must equal the computed
        // ones exactly.
        EXPECT_EQ(look.fontSize, r.fontSize);
        EXPECT_EQ(look.horizontalPadding, r.hPad);
        EXPECT_EQ(look.verticalPadding, r.vPad);
        EXPECT_EQ(look.sheenOpacity, r.sheen);
        EXPECT_EQ(look.opacity, r.opacity);
        EXPECT_EQ(look.scale, r.scale);
        // The expected animation is chosen by the row: fade when motion is reduced, otherwise a
        // spring with response 0.18 and damping 0.85.
        EXPECT_EQ(look.pressAnimation, r.faded ? Motion::fade : Animation::spring(0.18, 0.85));
    }
}

// Compact mode moves the font from 12.5 to 11.5 and the padding from 12/5 to 8/3. The wash appears
// only when hovered and enabled. Pressing gives 0.7 opacity and disabled gives 0.4, whatever the
// other flags are.
TEST(QuietButtonStyle, LookForEveryState) {
    struct Row {
        bool compact, enabled, pressed, hovered;
        double fontSize, hPad, vPad;
        bool washed;
        double opacity;
    };
    const Row rows[] = {
        {false, true, false, false, 12.5, 12, 5, false, 1},
        {true, true, false, false, 11.5, 8, 3, false, 1},
        {false, true, false, true, 12.5, 12, 5, true, 1},
        {true, true, true, true, 11.5, 8, 3, true, 0.7},
        {false, true, true, false, 12.5, 12, 5, false, 0.7},
        {false, false, false, true, 12.5, 12, 5, false, 0.4},
        {true, false, true, true, 11.5, 8, 3, false, 0.4},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "compact " << r.compact << " enabled " << r.enabled << " pressed "
                                        << r.pressed << " hovered " << r.hovered);
        const auto look = QuietButtonStyle(r.compact, Theme::ink).look(r.enabled, r.pressed, r.hovered);
        EXPECT_EQ(look.fontSize, r.fontSize);
        EXPECT_EQ(look.horizontalPadding, r.hPad);
        EXPECT_EQ(look.verticalPadding, r.vPad);
        EXPECT_EQ(look.washed, r.washed);
        EXPECT_EQ(look.opacity, r.opacity);
    }
}

} // namespace
} // namespace corvelane
