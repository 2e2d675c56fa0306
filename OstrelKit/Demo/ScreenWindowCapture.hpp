#pragma once

#include "OstrelKit/Demo/WindowCapture.hpp"

namespace platform::screen {
class WindowServer;
}

namespace ostrel {

// The app's own windows on the emulated screen, for the demo recorder: the screens as the
// application layer sees them, this process's windows front to back, and an image of some of them
// drawn as they look, at the highest pixel density of the screens the rectangle touches. Each
// image also reports where the drawn windows' tagged views are (demoAnchor). Main thread only; the
// window server must outlive it.
class ScreenWindowCapture : public WindowCapture {
public:
    explicit ScreenWindowCapture(platform::screen::WindowServer& server) : server_(server) {}

    std::vector<DemoScreen> screens() override;
    std::optional<std::vector<WindowNumber>> ownWindows() override;
    std::optional<platform::media::Picture> image(const std::vector<WindowNumber>& windows,
                                                  const base::Rect& rect) override;

private:
    platform::screen::WindowServer& server_;
};

} // namespace ostrel
