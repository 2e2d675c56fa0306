#pragma once

#include "Platform/UI/Color.hpp"
#include "Platform/UI/Gradient.hpp"
#include "Platform/UI/Path.hpp"
#include "Platform/UI/View.hpp"

#include <optional>

namespace corvelane {

// The status item's proscenium as outlines, so the menu bar and any picture of it in a window
// draw the very same glyph: an arch over a stage floor, curtains closed, half open in standby or
// tied back when live, with the red on-air dot beside it when live. Each outline is laid into a
// rectangle whose top-left corner is the glyph's own top-left (y down, as views draw); the glyph
// is 16 points high and 18 wide, 22 with the dot.
struct MenuGlyphOutline {
    static constexpr double height = 16;
    static constexpr double archLineWidth = 1.4;
    static const platform::ui::RGBA onAirRed;

    bool live;
    bool standby;

    static double width(bool live) { return live ? 22 : 18; }

    // Stroked at `archLineWidth`.
    platform::ui::Path arch(const platform::ui::Rect& rect) const;
    // The stage floor and the curtains, filled; the curtains only inside `opening`.
    platform::ui::Path floor(const platform::ui::Rect& rect) const;
    platform::ui::Path opening(const platform::ui::Rect& rect) const;
    platform::ui::Path curtains(const platform::ui::Rect& rect) const;
    // Live only; filled in `onAirRed`.
    std::optional<platform::ui::Path> onAirDot(const platform::ui::Rect& rect) const;
};

// The glyph as a view in `ink` (the menu bar's template look in a window), at its own size.
platform::ui::View MenuGlyphView(bool live, bool standby, platform::ui::ShapeStyle ink);

} // namespace corvelane
