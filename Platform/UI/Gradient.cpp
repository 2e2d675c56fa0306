/*
 * Defines the named unit points, builds evenly spaced gradients, fades shape styles and resolves
 * gradient stops for drawing. resolveStops turns each colour into RGBA for a scheme, clamps and
 * orders the locations, and recolours fully transparent stops. Each transparent stop takes the
 * colour of its nearest visible neighbours, so the alpha fades without passing through another
 * colour.
 */
#include "Platform/UI/Gradient.hpp"

#include <algorithm>
#include <cmath>

namespace platform::ui {

const UnitPoint UnitPoint::topLeading{0, 0};
const UnitPoint UnitPoint::top{0.5, 0};
const UnitPoint UnitPoint::topTrailing{1, 0};
const UnitPoint UnitPoint::leading{0, 0.5};
const UnitPoint UnitPoint::center{0.5, 0.5};
const UnitPoint UnitPoint::trailing{1, 0.5};
const UnitPoint UnitPoint::bottomLeading{0, 1};
const UnitPoint UnitPoint::bottom{0.5, 1};
const UnitPoint UnitPoint::bottomTrailing{1, 1};

// Stops are spaced evenly from 0 to 1: three colours sit at 0, 0.5 and 1, one colour sits at 0,
// and no colours give no stops.
Gradient Gradient::colors(const std::vector<Color>& colors) {
    Gradient g;
    const auto n = colors.size();
    for (std::size_t i = 0; i < n; ++i) {
        g.stops.push_back({colors[i], n == 1 ? 0.0 : double(i) / double(n - 1)});
    }
    return g;
}

ShapeStyle ShapeStyle::opacity(double factor) const {
    auto fade = [factor](Gradient g) {
        for (auto& s : g.stops) {
            s.color = s.color.opacity(factor);
        }
        return g;
    };
    if (auto c = color()) {
        return c->opacity(factor);
    }
    // A style that is neither a colour nor a linear gradient is treated as radial.
    if (auto l = linear()) {
        return LinearGradient{fade(l->gradient), l->startPoint, l->endPoint};
    }
    auto r = radial();
    return RadialGradient{fade(r->gradient), r->center, r->startRadius, r->endRadius};
}

std::vector<ResolvedStop> resolveStops(const Gradient& gradient, ColorScheme scheme) {
    std::vector<ResolvedStop> raw;
    for (const auto& s : gradient.stops) {
        raw.push_back(
            {s.color.resolve(scheme), std::isnan(s.location) ? 0.0 : std::clamp(s.location, 0.0, 1.0)});
    }
    std::stable_sort(raw.begin(), raw.end(),
                     [](const ResolvedStop& a, const ResolvedStop& b) { return a.location < b.location; });
    auto opaqueNeighbour = [&](std::size_t i, int step) -> const RGBA* {
        for (auto j = static_cast<long>(i) + step; j >= 0 && j < static_cast<long>(raw.size()); j += step) {
            if (raw[j].color.alpha > 0) {
                return &raw[j].color;
            }
        }
        return nullptr;
    };
    std::vector<ResolvedStop> out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // Red at 0, transparent at 0.5 and blue at 1 becomes red, transparent red and transparent
        // blue both at 0.5, then blue. With a visible colour on only one side, that colour is used
        // once. With none on either side, the stop is kept as it is.
        if (raw[i].color.alpha > 0) {
            out.push_back(raw[i]);
            continue;
        }
        const RGBA* before = opaqueNeighbour(i, -1);
        const RGBA* after = opaqueNeighbour(i, +1);
        const RGBA* first = before ? before : after;
        const RGBA* second = after ? after : before;
        if (!first) {
            out.push_back(raw[i]);
            continue;
        }
        out.push_back({{first->red, first->green, first->blue, 0}, raw[i].location});
        if (first->red != second->red || first->green != second->green || first->blue != second->blue) {
            out.push_back({{second->red, second->green, second->blue, 0}, raw[i].location});
        }
    }
    return out;
}

} // namespace platform::ui
