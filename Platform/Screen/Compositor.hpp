#pragma once

#include "Platform/Media/Picture.hpp"
#include "Platform/Screen/DesktopPicture.hpp"
#include "Platform/Screen/Screen.hpp"

typedef struct _cairo cairo_t;

namespace platform::screen {

class WindowServer;

struct CompositionOptions {
    // Pixels per point of the target.
    double scale = 1;
    // Leaves out the windows whose sharing type is none, as screen sharing and recording do.
    bool forCapture = false;
};

// Draws what one display shows: the desktop picture, then every window on screen from the lowest
// level up (other apps' as titled frames with their app's name; this process's with their own
// content), the Dock on the primary display unless it hides, the menu bar, and last the pop-ups
// of this process's windows. What is hidden behind opaque windows is not drawn at all.
class Compositor {
public:
    explicit Compositor(WindowServer& server) : server_(server) {}

    // Draws into `cr`, whose user space is the display's points with its origin at the display's
    // top left, at options.scale pixels per point.
    void compose(cairo_t* cr, const Screen& screen, const CompositionOptions& options);
    // The display as a picture of its size × options.scale.
    media::Picture render(const Screen& screen, const CompositionOptions& options);

private:
    WindowServer& server_;
    DesktopPicture desktop_;
};

} // namespace platform::screen
