/*
 * Test doubles for DemoRecorder. FakeWindows stands in for window capture: it reports a fixed
 * screen list and a set of own window numbers, draws one coloured rectangle per request, and
 * records each rect it is asked for. DemoRig bundles a temporary folder, a manual scheduler, the
 * fake windows and an output stream into a DemoEnvironment, makes recorders with test defaults,
 * and runs callback-based operations by advancing the scheduler until they call back. Every time
 * the recorder sees is the scheduler's elapsed time, and DemoAnchors is cleared around each rig so
 * tagged frames do not carry over between tests.
 */
#pragma once

// A demo recorder over a manual main loop and fake windows.

#include "Foundation/Iso8601.hpp"
#include "OstrelKit/Demo/DemoAnchors.hpp"
#include "OstrelKit/Demo/DemoRecorder.hpp"
#include "Platform/Runtime/ManualScheduler.hpp"
#include "Support/TempDir.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace ostrel::testkit {

// The app's windows as the recorder would find them: by default one window of this process on
// one screen at one pixel per point (small movies encode fast), painted where `windowFrame`
// (window-server points) lies.
class FakeWindows : public WindowCapture {
public:
    std::vector<DemoScreen> screenList{{base::Rect(0, 0, 1512, 982), 1}};
    // nullopt stands for a window list that could not be read. An empty vector means no window is
    // on screen.
    std::optional<std::vector<WindowNumber>> own = std::vector<WindowNumber>{42};
    bool imageFails = false;
    base::Rect windowFrame{0, 0, 1512, 982};
    Color windowColour{1, 1, 1, 1};
    double imageScale = 1;
    std::vector<base::Rect> requested;

    std::vector<DemoScreen> screens() override { return screenList; }
    std::optional<std::vector<WindowNumber>> ownWindows() override { return own; }
    std::optional<platform::media::Picture> image(const std::vector<WindowNumber>& windows,
                                                  const base::Rect& rect) override {
        // This also throws when own is nullopt, since a vector never equals an empty optional.
        if (windows != own) {
            throw std::logic_error("asked for windows that are not the app's");
        }
        // The rect is recorded before the failure check, so tests can count attempts and see the
        // first rect even when images fail.
        requested.push_back(rect);
        if (imageFails) {
            return std::nullopt;
        }
        return platform::media::Picture::drawn(
            int(rect.width() * imageScale), int(rect.height() * imageScale), [&](cairo_t* cr) {
                cairo_scale(cr, imageScale, imageScale);
                const auto& w = windowFrame;
                cairo_rectangle(cr, w.minX() - rect.minX(), w.minY() - rect.minY(), w.width(), w.height());
                cairo_set_source_rgba(cr, windowColour.red, windowColour.green, windowColour.blue,
                                      windowColour.alpha);
                cairo_fill(cr);
            });
    }
};

inline base::TimePoint createdAt() {
    return *base::parseIso8601("2026-10-28T14:42:00Z");
}

struct DemoRig {
    corvelane::testkit::TempDir dir;
    platform::runtime::ManualScheduler scheduler;
    std::shared_ptr<FakeWindows> windows = std::make_shared<FakeWindows>();
    std::ostringstream out;

    // The anchor registry is shared, so it is cleared on construction and on destruction.
    DemoRig() { DemoAnchors::resetForTesting(); }
    ~DemoRig() { DemoAnchors::resetForTesting(); }

    // A child folder of the temp directory, left for the recorder to create, so tests can check
    // that it was never made.
    std::filesystem::path folder() const { return dir.path() / "demo"; }

    // A fixed creation clock keeps project.json predictable, and the media clock follows the
    // scheduler.
    DemoEnvironment environment() {
        return {.scheduler = &scheduler,
                .windows = windows,
                .mediaClock = [this] { return scheduler.elapsed(); },
                .clock = [] { return createdAt(); },
                .out = &out};
    }

    std::shared_ptr<DemoRecorder> make(const base::Rect& region, int fps = 10,
                                       std::vector<Color> backdrop = {{0, 0, 0.5, 1}, {0.5, 0, 0, 1}}) {
        return DemoRecorder::make(environment(), folder(), region, fps, std::move(backdrop));
    }

    // Starts an operation and lets the main loop run until it calls back; the time it did.
    double run(const std::function<void(DemoRecorder::Done)>& operation) {
        std::optional<double> doneAt;
        // done may fire inside the operation itself, and then no step is taken, as with empty
        // typed text.
        operation([&] { doneAt = scheduler.elapsed(); });
        // Gives up after 6000 steps of 0.01 s, 60 s of scheduler time, so a callback that never
        // comes fails instead of hanging.
        for (int i = 0; i < 6000 && !doneAt; ++i) {
            scheduler.advance(0.01);
        }
        if (!doneAt) {
            throw std::runtime_error("the operation never finished");
        }
        return *doneAt;
    }
};

} // namespace ostrel::testkit
