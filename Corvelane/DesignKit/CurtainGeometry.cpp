#include "Corvelane/DesignKit/CurtainGeometry.hpp"

#include <algorithm>

namespace corvelane::curtain {

// For width 400, closed gives 200 and fully open gives 40; the 26 pt floor applies when fully open
// only below width 260.
double panelWidth(double width, double open) {
    return std::max(minimumPanelWidth, width / 2 * (1 - 0.8 * open));
}

double stageWidth(double width, double panelWidth) {
    // With width 400 and panel 200, the panel is capped at 120, leaving a 160 stage.
    return width - 2 * std::min(0.3 * width, panelWidth);
}

double stageOpacity(double open) {
    return open > 0.3 ? 1 : 0;
}

double frontOpacity(double open) {
    return open < 0.05 ? 1 : 0;
}

bool footlightsLit(double lit) {
    return lit > 0.9;
}

double stageGlowOpacity(double lit) {
    return 0.06 + 0.32 * lit;
}

double floorPoolOpacity(double lit) {
    return 0.16 * lit;
}

int foldCount(double panelWidth) {
    return std::max(static_cast<int>(panelWidth / 13), 3);
}

int swagCount(double valanceWidth) {
    return std::max(static_cast<int>(valanceWidth / 46), 4);
}

} // namespace corvelane::curtain
