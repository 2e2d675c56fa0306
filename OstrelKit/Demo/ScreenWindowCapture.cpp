/*
 * Serves the demo recorder from the emulated window server by redrawing the windows into a cairo
 * picture rather than reading screen pixels. image() picks the densest backing scale among the
 * screens the rectangle touches and gathers the listed windows that still exist, back to front. It
 * paints each window's content faded by its alpha, then every window's floating pop-ups on top of
 * all of them. Only after drawing does it report the tagged views' positions, because drawing is
 * what lays the windows out.
 */
#include "OstrelKit/Demo/ScreenWindowCapture.hpp"

#include "OstrelKit/Demo/DemoAnchor.hpp"
#include "Platform/Screen/Appearance.hpp"
#include "Platform/Screen/WindowServer.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <memory>

namespace ostrel {

namespace screen = platform::screen;

std::vector<DemoScreen> ScreenWindowCapture::screens() {
    std::vector<DemoScreen> out;
    for (const screen::Screen& s : server_.screens()) {
        out.push_back({s.frame, s.backingScaleFactor});
    }
    return out;
}

// The list is always present here, possibly empty; the server's order is passed on unchanged.
std::optional<std::vector<WindowNumber>> ScreenWindowCapture::ownWindows() {
    std::vector<WindowNumber> numbers;
    for (const auto& window : server_.orderedWindows()) {
        numbers.push_back(WindowNumber(window->windowNumber()));
    }
    return numbers;
}

std::optional<platform::media::Picture> ScreenWindowCapture::image(const std::vector<WindowNumber>& windows,
                                                                   const base::Rect& rect) {
    if (rect.isEmpty()) {
        return std::nullopt;
    }
    // Starts at 1 and keeps the largest factor among intersecting screens. A rect touching a 1x
    // and a 2x screen is drawn at 2, so 100×50 points give 200×100 pixels.
    double scale = 1;
    for (const screen::Screen& s : server_.screens()) {
        if (s.displayFrame.intersects(rect)) {
            scale = std::max(scale, s.backingScaleFactor);
        }
    }
    // Back to front; a window closed since the list was read is simply not in the picture.
    std::vector<std::shared_ptr<screen::Window>> drawn;
    // Reversed because the list comes front to back and each later paint covers the earlier ones.
    for (auto number = windows.rbegin(); number != windows.rend(); ++number) {
        if (auto window = server_.window(std::int64_t(*number))) {
            drawn.push_back(std::move(window));
        }
    }
    const auto scheme = screen::appearanceOf(server_.host().state());
    const auto inPicture = [&rect](cairo_t* cr, const screen::Window& window) {
        // The scale is already applied, so these point offsets are multiplied by it along with
        // everything the window draws.
        cairo_translate(cr, window.displayFrame().minX() - rect.minX(),
                        window.displayFrame().minY() - rect.minY());
    };
    const auto paint = [&](cairo_t* cr) {
        cairo_scale(cr, scale, scale);
        for (const auto& window : drawn) {
            cairo_save(cr);
            inPicture(cr, *window);
            // The group composites the whole window first, so its alpha fades it as one layer and
            // overlapping shapes inside it don't show through each other.
            cairo_push_group(cr);
            window->draw(cr, scheme);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, window->alphaValue());
            cairo_restore(cr);
        }
        // Pop-ups open in the windows float above all of them, as on screen.
        for (const auto& window : drawn) {
            cairo_save(cr);
            inPicture(cr, *window);
            window->drawFloating(cr);
            cairo_restore(cr);
        }
    };
    // Ceil makes a fractional size still cover the whole rect: 100.5 points at scale 2 give 201
    // pixels.
    auto picture = platform::media::Picture::drawn(int(std::ceil(rect.width() * scale)),
                                                   int(std::ceil(rect.height() * scale)), paint);
    // Drawing has just laid the windows out: their tagged views are where this frame shows them.
    const double primaryHeight = server_.primaryHeight();
    for (const auto& window : drawn) {
        reportAnchors(*window, primaryHeight);
    }
    return picture;
}

} // namespace ostrel
