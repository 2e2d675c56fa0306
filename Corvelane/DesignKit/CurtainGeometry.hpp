#pragma once

#include "CorvelaneCore/Support/Geometry.hpp"

#include <vector>

// The theatre header's measures as plain functions, so the drawing and its tests share one source.
namespace corvelane::curtain {

// Width of one curtain panel for an offered header width: half the stage when closed,
// a tenth when fully open, never narrower than 26 pt.
double panelWidth(double width, double open);
// Width of the open stage between the panels; a panel never covers more than 0.3 of the width.
double stageWidth(double width, double panelWidth);

// The end values of the content opacities and the footlights; the thresholds are strict.
double stageOpacity(double open);
double frontOpacity(double open);
bool footlightsLit(double lit);

// Opacities of the stage light that follow `lit`.
double stageGlowOpacity(double lit);
double floorPoolOpacity(double lit);

inline constexpr double minimumPanelWidth = 26;
inline constexpr int lampCount = 11;
inline constexpr double valanceHeight = 20;
inline constexpr double floorHeight = 18;

// One fold per 13 pt of panel, at least three.
int foldCount(double panelWidth);
// One swag per 46 pt of pelmet, at least four.
int swagCount(double valanceWidth);

enum class VelvetShade { deep, mid, hi };

struct FoldStop {
    VelvetShade shade;
    double location;
    friend bool operator==(const FoldStop&, const FoldStop&) = default;
};

// The stops of one panel's horizontal gradient: four per fold and a closing deep stop.
std::vector<FoldStop> foldStops(int folds);

// A closed outline made of straight and quadratic segments.
struct OutlineSegment {
    enum class Kind { move, line, quad, close };
    Kind kind;
    Point to;
    Point control; // quad only
    friend bool operator==(const OutlineSegment&, const OutlineSegment&) = default;
};
using Outline = std::vector<OutlineSegment>;

// A curtain panel's outline, its free edge drawn in to a waist at 62 % of the height.
Outline tieBackOutline(const Rect& rect, double gather, bool trailingEdge);
// The pelmet: `count` swags, each dipping to 0.95 of the bottom at its middle.
Outline swagsOutline(const Rect& rect, int count);

} // namespace corvelane::curtain
