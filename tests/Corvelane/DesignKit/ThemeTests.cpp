/*
 * Pins the design tokens to exact values. Each colour token is resolved in the light and the dark
 * scheme and compared with an RGBA built from a hex code and an alpha. Each type token is checked
 * for size, weight, design and width. The motion tokens and their reduced-motion swap are compared
 * with platform animations, and hexValue is checked for round trips, dropped alpha and
 * out-of-range channels. Tables of rows under a SCOPED_TRACE name let one failing token report
 * itself without stopping the rest.
 */
#include "Corvelane/DesignKit/ColorHex.hpp"
#include "Corvelane/DesignKit/Motion.hpp"
#include "Corvelane/DesignKit/Theme.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace corvelane {
namespace {

using platform::ui::Animation;
using platform::ui::Color;
using platform::ui::ColorScheme;
using platform::ui::RGBA;

// Splits a 0xRRGGBB code into channels scaled to 0…1 and passes alpha through unchanged: 0xF5B451
// gives red 245/255 ≈ 0.961, green 180/255 ≈ 0.706 and blue 81/255 ≈ 0.318.
RGBA rgba(std::uint32_t hex, double alpha) {
    return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, alpha};
}

TEST(Theme, EveryColourTokenResolvesInBothAppearances) {
    struct Row {
        const char* name;
        // A reference binds each row to the Theme static itself, so the resolved value is the
        // token's own.
        const Color& token;
        std::uint32_t light;
        double lightAlpha;
        std::uint32_t dark;
        double darkAlpha;
    };
    const Row rows[] = {
        {"canvas", Theme::canvas, 0xF3ECE1, 1, 0x15100D, 1},
        {"canvasNS", Theme::canvasNS, 0xF3ECE1, 1, 0x15100D, 1},
        {"panel", Theme::panel, 0xFFFBF4, 1, 0x1F1814, 1},
        {"well", Theme::well, 0xEAE1D3, 1, 0x2A211B, 1},
        {"ink", Theme::ink, 0x231A14, 1, 0xF3E8D8, 1},
        {"ink2", Theme::ink2, 0x231A14, 0.68, 0xF3E8D8, 0.70},
        {"ink3", Theme::ink3, 0x231A14, 0.44, 0xF3E8D8, 0.44},
        {"rule", Theme::rule, 0x231A14, 0.10, 0xF3E8D8, 0.10},
        {"ruleStrong", Theme::ruleStrong, 0x231A14, 0.20, 0xF3E8D8, 0.22},
        {"wash", Theme::wash, 0x231A14, 0.045, 0xF3E8D8, 0.06},
        {"light", Theme::light, 0xA9600C, 1, 0xF5B451, 1},
        {"lightFill", Theme::lightFill, 0xF5B451, 1, 0xF5B451, 1},
        {"lightGlow", Theme::lightGlow, 0xFFE2A8, 1, 0xFFE2A8, 1},
        {"lightSoft", Theme::lightSoft, 0xF5B451, 0.20, 0xF5B451, 0.16},
        {"onLight", Theme::onLight, 0x231A14, 1, 0x231A14, 1},
        {"velvet", Theme::velvet, 0x8C1C2B, 1, 0xD65A6A, 1},
        {"velvetDeep", Theme::velvetDeep, 0x6E1220, 1, 0x6E1220, 1},
        {"velvetMid", Theme::velvetMid, 0x9B2234, 1, 0x9B2234, 1},
        {"velvetHi", Theme::velvetHi, 0xC2414F, 1, 0xC2414F, 1},
        {"velvetSoft", Theme::velvetSoft, 0x8C1C2B, 0.10, 0xD65A6A, 0.14},
        {"onAir", Theme::onAir, 0xE5484D, 1, 0xE5484D, 1},
        {"sage", Theme::sage, 0x3E7350, 1, 0x8CCB9E, 1},
        {"stageBlack", Theme::stageBlack, 0x0E0A08, 1, 0x0E0A08, 1},
        {"boards", Theme::boards, 0x3A2A1F, 1, 0x3A2A1F, 1},
        {"brandVelvet", Theme::brandVelvet, 0x7A1426, 1, 0x7A1426, 1},
        {"brandLight", Theme::brandLight, 0xF5B451, 1, 0xF5B451, 1},
    };
    // Tokens with one value in both schemes, such as lightFill or onAir, still get both checks, so
    // a token that starts to vary by scheme fails here.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.token.resolve(ColorScheme::light), rgba(row.light, row.lightAlpha));
        EXPECT_EQ(row.token.resolve(ColorScheme::dark), rgba(row.dark, row.darkAlpha));
    }
}

TEST(Theme, TypeTokens) {
    using platform::ui::FontDesign;
    using platform::ui::FontWeight;
    using platform::ui::FontWidth;
    struct Row {
        const char* name;
        const platform::ui::Font& font;
        double size;
        FontWeight weight;
        FontDesign design;
        FontWidth width;
    };
    const Row rows[] = {
        {"titleSmall", Theme::Typo::titleSmall, 15, FontWeight::semibold, FontDesign::standard,
         FontWidth::standard},
        {"body", Theme::Typo::body, 13, FontWeight::regular, FontDesign::standard, FontWidth::standard},
        {"bodyStrong", Theme::Typo::bodyStrong, 13, FontWeight::medium, FontDesign::standard,
         FontWidth::standard},
        {"small", Theme::Typo::small, 11.5, FontWeight::regular, FontDesign::standard, FontWidth::standard},
        {"smallStrong", Theme::Typo::smallStrong, 11.5, FontWeight::medium, FontDesign::standard,
         FontWidth::standard},
        {"kicker", Theme::Typo::kicker, 10, FontWeight::bold, FontDesign::standard, FontWidth::condensed},
        {"cue", Theme::Typo::cue, 10, FontWeight::semibold, FontDesign::monospaced, FontWidth::standard},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.font.size, row.size);
        EXPECT_EQ(row.font.weight, row.weight);
        EXPECT_EQ(row.font.design, row.design);
        EXPECT_EQ(row.font.width, row.width);
        // Every row expects monospaced digits off; no type token turns them on.
        EXPECT_FALSE(row.font.monospacedDigits);
    }
}

TEST(Motion, TokensAndTheReducedMotionRule) {
    EXPECT_EQ(Motion::snappy, Animation::spring(0.24, 0.85, 0));
    EXPECT_EQ(Motion::curtain, Animation::spring(0.9, 0.9, 0));
    EXPECT_EQ(Motion::fade, Animation::easeInOut(0.18));
    EXPECT_EQ(Motion::unlessReduced(Motion::curtain, false), Motion::curtain);
    // With reduced motion on, both spring tokens fall back to fade; with it off, the token passes
    // through unchanged.
    EXPECT_EQ(Motion::unlessReduced(Motion::curtain, true), Motion::fade);
    EXPECT_EQ(Motion::unlessReduced(Motion::snappy, true), Motion::fade);
}

TEST(ColorHex, RoundTripsThemeValuesAndClampsTheRest) {
    EXPECT_EQ(hexValue(Color::hex(0xF5B451)), 0xF5B451u);
    EXPECT_EQ(hexValue(Theme::lightFill), 0xF5B451u);
    EXPECT_EQ(hexValue(Theme::brandVelvet), 0x7A1426u);
    // Alpha is dropped; a dynamic colour gives its light value.
    EXPECT_EQ(hexValue(Theme::ink3), 0x231A14u);
    // Zero alpha still gives the plain RGB code, since alpha takes no part in the result.
    EXPECT_EQ(hexValue(Color::hex(0x000000, 0)), 0x000000u);
    EXPECT_EQ(hexValue(Color::hex(0xFFFFFF)), 0xFFFFFFu);
    // An overshooting mix leaves the channels outside 0…1.
    EXPECT_EQ(hexValue(mix(Color::hex(0x000000), Color::hex(0x80FF00), 1.5)), 0xC0FF00u);
    // The expectations fit a linear mix clamped per channel. At 1.5 from black to 0x80FF00, red
    // becomes 128 × 1.5 = 192 (0xC0) and green 382, clamped to 0xFF. Here, −1 from 0xFF8000 to
    // black gives red 510 and green 256, both clamped to 0xFF, and blue stays 0.
    EXPECT_EQ(hexValue(mix(Color::hex(0xFF8000), Color::hex(0x000000), -1)), 0xFFFF00u);
    // A NaN factor must give black, so NaN channels end up as 0 in the code rather than spreading
    // into it.
    EXPECT_EQ(hexValue(mix(Color::hex(0xFF0000), Color::hex(0x000000), NAN)), 0x000000u);
}

} // namespace
} // namespace corvelane
