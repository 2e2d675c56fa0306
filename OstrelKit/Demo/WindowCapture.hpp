#pragma once

#include "Foundation/Geometry.hpp"
#include "Platform/Media/Picture.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace ostrel {

using WindowNumber = std::uint32_t;

// A screen as the application layer sees it: its frame in global points (origin at the primary
// screen's bottom-left corner, y growing upwards) and its pixels per point.
struct DemoScreen {
    base::Rect frame;
    double backingScale = 1;
};

// What the demo recorder needs of the window server. Only this process's windows are ever
// asked for, so no screen-recording permission is involved.
class WindowCapture {
public:
    virtual ~WindowCapture() = default;

    // The screens, the primary one first.
    virtual std::vector<DemoScreen> screens() = 0;
    // This process's on-screen windows, front to back; none when the window list cannot be read.
    virtual std::optional<std::vector<WindowNumber>> ownWindows() = 0;
    // One image of just these windows within `rect` (window-server points: origin at the primary
    // screen's top-left corner, y growing downwards), without window framing, at the best
    // resolution; transparent where none of them covers. None when it cannot be made.
    virtual std::optional<platform::media::Picture> image(const std::vector<WindowNumber>& windows,
                                                          const base::Rect& rect) = 0;
};

} // namespace ostrel
