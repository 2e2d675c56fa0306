#pragma once

#include "Platform/UI/Color.hpp"
#include "Platform/UI/Font.hpp"

namespace corvelane {

// The design tokens every window of the app draws from. Dynamic colours carry a light and a dark
// value and are resolved at draw time, so an appearance change needs no rebuild.
struct Theme {
    using Color = platform::ui::Color;

    static const Color canvas;
    // The window background for windows drawn outside the view tree; the same value as `canvas`.
    static const Color canvasNS;
    static const Color panel;
    static const Color well;
    static const Color ink;
    static const Color ink2;
    static const Color ink3;
    static const Color rule;
    static const Color ruleStrong;
    static const Color wash;
    static const Color light;
    static const Color lightFill;
    static const Color lightGlow;
    static const Color lightSoft;
    static const Color onLight;
    static const Color velvet;
    static const Color velvetDeep;
    static const Color velvetMid;
    static const Color velvetHi;
    static const Color velvetSoft;
    static const Color onAir;
    static const Color sage;
    static const Color stageBlack;
    static const Color boards;
    static const Color brandVelvet;
    static const Color brandLight;

    struct Typo {
        using Font = platform::ui::Font;
        static const Font titleSmall;
        static const Font body;
        static const Font bodyStrong;
        static const Font small;
        static const Font smallStrong;
        static const Font kicker;
        static const Font cue;
    };

    struct Space {
        static constexpr double s = 8;
        static constexpr double m = 12;
        static constexpr double l = 16;
        static constexpr double xl = 24;
        static constexpr double xxl = 32;
    };

    struct Radius {
        static constexpr double chip = 6;
        static constexpr double tile = 8;
        static constexpr double card = 12;
    };

    // The dropdown's fixed width, and so the width of the theatre header.
    static constexpr double popoverWidth = 360;
};

} // namespace corvelane
