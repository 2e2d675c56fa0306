/*
 * Paints the fallback colour over the view's rectangle, then, when there is a picture, draws it
 * aspect-filled and centred inside a clip to that rectangle.
 */
#include "Corvelane/Scenery/ImageFillView.hpp"

#include "Platform/Media/Scaling.hpp"

namespace corvelane {

void ImageFillView::draw(cairo_t* cr) const {
    // The save and restore undo the clip and the transform, so the caller's context is left as it
    // was.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, size.width, size.height);
    cairo_clip(cr);
    cairo_set_source_rgba(cr, fallback.red, fallback.green, fallback.blue, fallback.alpha);
    cairo_paint(cr);
    // For example, a 2000 × 1000 picture in a 1000 × 1000 view keeps scale 1 and is drawn 2000
    // wide from x = -500, the clip cutting off the sides.
    if (image && !image->isEmpty()) {
        const Rect drawn = platform::media::aspectFill(
            {static_cast<double>(image->width()), static_cast<double>(image->height())},
            Rect(0, 0, size.width, size.height));
        const auto surface = image->surface();
        cairo_translate(cr, drawn.minX(), drawn.minY());
        cairo_scale(cr, drawn.width() / image->width(), drawn.height() / image->height());
        cairo_set_source_surface(cr, surface.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        // Pad repeats the edge pixels, so filtering at the picture's border does not fade to
        // transparent.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_paint(cr);
    }
    cairo_restore(cr);
}

} // namespace corvelane
