#pragma once

#include "CorvelaneCore/Stage/CaptureSnapshot.hpp"

#include <vector>

// A canned display and window lists, so the developer modes can feed capture detection without a
// window server.
namespace corvelane::DemoCapture {

// Display 1, 1512 × 982 points at the origin.
const DisplayInfo& display();
// Two ordinary windows: Keynote, then Finder.
const std::vector<WindowInfo>& desk();

// The desk alone as detection sees it: nothing shared, a new value per call. The self-test and
// the snapshots feed it once a share has ended.
CaptureSnapshot deskSnapshot();

// Each is the desk with one more window on top, a new value per call.
// The screenshot panel over the whole display: not a share.
CaptureSnapshot screenshot();
// The call app's frame around the shared display.
CaptureSnapshot zoomSharing();
// The browser's sharing bar near the bottom edge.
CaptureSnapshot chromeSharing();

} // namespace corvelane::DemoCapture
