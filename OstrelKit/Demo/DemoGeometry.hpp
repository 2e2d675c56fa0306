#pragma once

#include "Foundation/Geometry.hpp"
#include "OstrelKit/Demo/WindowCapture.hpp"

#include <vector>

// The sizes and coordinates of a demo recording.
namespace ostrel::demogeometry {

struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The smallest rectangle with whole-number edges that contains `rect`.
base::Rect integral(const base::Rect& rect);

// Pixels per point of the movie: the scale of the first screen the region meets (2 when it meets
// none), lowered so that a wide region comes out about 2560 pixels wide.
double outputScale(const std::vector<DemoScreen>& screens, const base::Rect& region);

// The movie's size for an integral region: both sides even, halves rounded away from zero.
PixelSize pixelSize(double scale, const base::Rect& integralRegion);

// The region in the window server's coordinates, which count y down from the primary screen's top.
base::Rect captureRect(const base::Rect& region, const std::vector<DemoScreen>& screens);

// The cubic ease-in-out of a fraction from 0 to 1.
double easeInOut(double fraction);

} // namespace ostrel::demogeometry
