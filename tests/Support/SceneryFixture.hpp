#pragma once

#include "Corvelane/Scenery/Scenery.hpp"
#include "Platform/Media/Picture.hpp"
#include "Platform/Runtime/ManualScheduler.hpp"
#include "Platform/Screen/EventSystem.hpp"
#include "Platform/Screen/WindowServer.hpp"
#include "Support/RealSystemFixture.hpp"

#include <cairo.h>
#include <memory>

namespace corvelane::testkit {

// The overlay hub over a fresh emulated Mac: this process's window server and input on
// its screen, and a run loop moved by hand.
class SceneryTest : public RealSystemTest {
protected:
    void SetUp() override {
        RealSystemTest::SetUp();
        // A small main display keeps drawn panels cheap.
        host->change([](auto& state) {
            state.displays.front().frame = Rect(0, 0, 800, 500);
            state.displays.front().currentModeID.reset();
        });
    }

    // A panel's content as drawn, in its own points.
    static platform::media::Picture drawn(platform::screen::Window& panel) {
        const Rect frame = panel.frame();
        return platform::media::Picture::drawn(
            static_cast<int>(frame.width()), static_cast<int>(frame.height()),
            [&](cairo_t* cr) { panel.draw(cr, platform::ui::ColorScheme::light); });
    }

    // A second display to the right of the main one, top edges level: (800, 100, 640, 400) in
    // AppKit's space.
    void addSecondDisplay() {
        host->change([](auto& state) {
            platform::host::DisplayRecord display;
            display.id = 2;
            display.frame = Rect(800, 0, 640, 400);
            state.displays.push_back(display);
        });
    }

    platform::screen::WindowServer server{host, {selfPID(), "Corvelane"}};
    platform::screen::EventSystem events{server};
    platform::runtime::ManualScheduler scheduler;
    std::shared_ptr<Scenery> scenery = std::make_shared<Scenery>(mac, server, events, scheduler);
};

} // namespace corvelane::testkit
