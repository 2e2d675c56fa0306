#include "Corvelane/DesignKit/CurtainGeometry.hpp"

#include <algorithm>

namespace corvelane::curtain {

namespace {
using Kind = OutlineSegment::Kind;

OutlineSegment moveTo(Point p) {
    return {Kind::move, p, {}};
}
OutlineSegment lineTo(Point p) {
    return {Kind::line, p, {}};
}
OutlineSegment quadTo(Point p, Point control) {
    return {Kind::quad, p, control};
}
OutlineSegment close() {
    return {Kind::close, {}, {}};
}
} // namespace

double panelWidth(double width, double open) {
    return std::max(minimumPanelWidth, width / 2 * (1 - 0.8 * open));
}

double stageWidth(double width, double panelWidth) {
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

std::vector<FoldStop> foldStops(int folds) {
    std::vector<FoldStop> stops;
    if (folds > 0) {
        stops.reserve(4 * static_cast<size_t>(folds) + 1);
        const double f = 1.0 / folds;
        for (int i = 0; i < folds; ++i) {
            const double b = static_cast<double>(i) / folds;
            stops.push_back({VelvetShade::deep, b});
            stops.push_back({VelvetShade::mid, b + 0.35 * f});
            stops.push_back({VelvetShade::hi, b + 0.55 * f});
            stops.push_back({VelvetShade::mid, b + 0.75 * f});
        }
    }
    stops.push_back({VelvetShade::deep, 1.0});
    return stops;
}

Outline tieBackOutline(const Rect& rect, double gather, bool trailingEdge) {
    const double minX = rect.minX(), maxX = rect.maxX(), minY = rect.minY(), maxY = rect.maxY();
    const double pull = 0.5 * rect.width() * gather;
    const double tie = 0.62 * rect.height();
    const double flareControlY = tie + 0.5 * (maxY - tie);
    if (trailingEdge) {
        return {moveTo({minX, minY}),
                lineTo({maxX, minY}),
                quadTo({maxX - pull, tie}, {maxX, 0.55 * tie}),
                quadTo({maxX - 0.3 * pull, maxY}, {maxX - 1.1 * pull, flareControlY}),
                lineTo({minX, maxY}),
                close()};
    }
    return {moveTo({maxX, minY}),
            lineTo({minX, minY}),
            quadTo({minX + pull, tie}, {minX, 0.55 * tie}),
            quadTo({minX + 0.3 * pull, maxY}, {minX + 1.1 * pull, flareControlY}),
            lineTo({maxX, maxY}),
            close()};
}

Outline swagsOutline(const Rect& rect, int count) {
    const double minX = rect.minX(), maxX = rect.maxX(), minY = rect.minY(), maxY = rect.maxY();
    Outline outline{moveTo({minX, minY}), lineTo({minX, 0.55 * maxY})};
    if (count > 0) {
        const double s = rect.width() / count;
        for (int i = 0; i < count; ++i) {
            outline.push_back(quadTo({minX + (i + 1) * s, 0.55 * maxY}, {minX + i * s + s / 2, 1.35 * maxY}));
        }
    }
    outline.push_back(lineTo({maxX, minY}));
    outline.push_back(close());
    return outline;
}

} // namespace corvelane::curtain
