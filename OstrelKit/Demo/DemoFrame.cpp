/*
 * Composes a demo movie frame with cairo: it clears the canvas to transparent, paints the backdrop
 * gradient, and then scales the captured windows over the whole canvas. Each helper returns early
 * when it has nothing to draw, so an empty backdrop or a missing surface leaves that layer clear.
 */
#include "OstrelKit/Demo/DemoFrame.hpp"

namespace ostrel {

namespace {

void addStop(cairo_pattern_t* gradient, double offset, const Color& c) {
    cairo_pattern_add_color_stop_rgba(gradient, offset, c.red, c.green, c.blue, c.alpha);
}

void drawBackdrop(cairo_t* cr, int height, const std::vector<Color>& backdrop) {
    if (backdrop.empty()) {
        return;
    }
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, height);
    // A single colour gets a stop at each end, so the gradient is flat.
    if (backdrop.size() == 1) {
        addStop(gradient, 0, backdrop.front());
        addStop(gradient, 1, backdrop.front());
    } else {
        // Stops are spread evenly: three colours land at 0, 0.5 and 1.
        const double last = double(backdrop.size() - 1);
        for (std::size_t i = 0; i < backdrop.size(); ++i) {
            addStop(gradient, double(i) / last, backdrop[i]);
        }
    }
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
}

void drawWindows(cairo_t* cr, int width, int height, const platform::media::Picture& windows) {
    const auto surface = windows.surface();
    if (!surface) {
        return;
    }
    // Maps picture pixels onto canvas pixels, so a capture of a different size still fills the
    // canvas.
    cairo_scale(cr, double(width) / windows.width(), double(height) / windows.height());
    cairo_set_source_surface(cr, surface.get(), 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    // Padding keeps the scaled edges from fading into the backdrop.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_paint(cr);
}

} // namespace

void drawDemoFrame(platform::media::Picture& canvas, const std::vector<Color>& backdrop,
                   const platform::media::Picture& windows) {
    const auto target = canvas.surface();
    if (!target) {
        return;
    }
    cairo_t* cr = cairo_create(target.get());
    // Clearing first makes the new frame replace the last one instead of blending over it.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    drawBackdrop(cr, canvas.height(), backdrop);
    drawWindows(cr, canvas.width(), canvas.height(), windows);
    cairo_destroy(cr);
    cairo_surface_flush(target.get());
}

} // namespace ostrel
