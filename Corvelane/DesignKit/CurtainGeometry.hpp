#pragma once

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

} // namespace corvelane::curtain
