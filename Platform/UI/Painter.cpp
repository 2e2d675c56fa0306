/*
 * Paints a laid-out RenderNode tree onto a Cairo context. draw() dispatches on the node's kind:
 * leaves draw directly, layers and plain containers recurse, and group effects save the state,
 * clip to the subtree's ink, draw the content into a pushed group and composite it by alpha,
 * through a clip path, through a mask or with a blurred copy. Shadows and blurs of one
 * flat-coloured shape skip the group and fill a cached blurred outline instead. Any other content
 * is blurred by averaging the group's pixels into a smaller surface and running a Gaussian blur on
 * it.
 */
#include "Platform/UI/Painter.hpp"

#include "Platform/Media/Blur.hpp"
#include "Platform/UI/CairoDrawing.hpp"
#include "Platform/UI/ControlLook.hpp"
#include "Platform/UI/InkBounds.hpp"
#include "Platform/UI/Scroller.hpp"
#include "Platform/UI/TextEngine.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdint>

namespace platform::ui {

namespace {

// Blurs a group's pixels. alphaOnly: a mask of the blurred coverage; otherwise the blurred picture.
cairo_pattern_t* blurredGroup(cairo_pattern_t* group, double sigmaPoints, bool alphaOnly) {
    cairo_surface_t* surface = nullptr;
    // Only a surface-backed group can be read back; otherwise the result is null, and callers then
    // draw the content unblurred or without a shadow.
    if (cairo_pattern_get_surface(group, &surface) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    cairo_surface_t* image = cairo_surface_map_to_image(surface, nullptr);
    cairo_surface_flush(image);
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const std::uint8_t* data = cairo_image_surface_get_data(image);
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(surface, &sx, &sy);
    // Sigma arrives in points and becomes pixels through the device scale: 4 points at scale 2 is
    // 8 pixels.
    const double sigma = sigmaPoints * sx;
    // A wide blur loses nothing when computed at half or quarter resolution and drawn back smoothly.
    const int f = sigma >= 12 ? 8 : sigma >= 6 ? 4 : sigma >= 3 ? 2 : 1;
    // Rounding up gives a partial block at the right or bottom edge its own pixel: 10 pixels at
    // factor 4 give 3.
    const int ow = (w + f - 1) / f, oh = (h + f - 1) / f;
    cairo_surface_t* out = nullptr;
    // Only ARGB32 data is handled; any other format leaves out null.
    if (data && cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32) {
        // The alpha-only mask is A8, one byte per pixel, taken from the top byte of each 32-bit
        // word, which holds alpha in ARGB32.
        const int channels = alphaOnly ? 1 : 4;
        out = cairo_image_surface_create(alphaOnly ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32, ow, oh);
        cairo_surface_flush(out);
        std::uint8_t* dst = cairo_image_surface_get_data(out);
        const int dstStride = cairo_image_surface_get_stride(out);
        // Each f × f block averaged into one pixel: every byte of it, or only the alpha.
        for (int y = 0; y < oh; ++y) {
            const int j1 = std::min(h, y * f + f);
            for (int x = 0; x < ow; ++x) {
                const int i1 = std::min(w, x * f + f);
                int sums[4] = {};
                for (int j = y * f; j < j1; ++j) {
                    const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(j) * stride);
                    for (int i = x * f; i < i1; ++i) {
                        if (alphaOnly) {
                            sums[0] += int(row[i] >> 24);
                        } else {
                            const auto* bytes = reinterpret_cast<const std::uint8_t*>(row + i);
                            for (int c = 0; c < 4; ++c) {
                                sums[c] += bytes[c];
                            }
                        }
                    }
                }
                // Edge blocks average only the pixels that exist: at f = 4 the last block of a
                // 10-wide image spans columns 8 and 9, so a full-height block counts 8 pixels.
                const int count = (j1 - y * f) * (i1 - x * f);
                for (int c = 0; c < channels; ++c) {
                    dst[std::size_t(y) * dstStride + std::size_t(x) * channels + c] =
                        static_cast<std::uint8_t>(sums[c] / count);
                }
            }
        }
        // The sigma shrinks with the image: 16 pixels at f = 8 becomes 2 on the small surface,
        // with its edges handled as transparent.
        media::gaussianBlurInPlace({dst, ow, oh, dstStride, channels}, sigma / f,
                                   media::BlurEdges::transparent);
        cairo_surface_mark_dirty(out);
        double dx = 0, dy = 0;
        cairo_surface_get_device_offset(surface, &dx, &dy);
        // Dividing the device offset and scale by f maps the small surface back over the group's
        // area, so Cairo stretches it to the original size.
        cairo_surface_set_device_offset(out, dx / f, dy / f);
        cairo_surface_set_device_scale(out, sx / f, sy / f);
    }
    // Unmapping releases the mapped image and runs whether or not a blur was made.
    cairo_surface_unmap_image(surface, image);
    if (!out) {
        return nullptr;
    }
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(out);
    // The pattern keeps its own reference, so dropping this one leaves the pattern owning the
    // surface.
    cairo_surface_destroy(out);
    cairo_matrix_t m;
    // The group's matrix places the blurred pattern where the group itself would be painted.
    cairo_pattern_get_matrix(group, &m);
    cairo_pattern_set_matrix(pattern, &m);
    return pattern;
}

// The subtree below any frames, padding, offsets and other single-child wrappers that draw nothing.
const RenderNode& unwrapped(const RenderNode& n) {
    // Only wrappers with exactly one child are stepped through; any other node, or a leaf, stops
    // the walk.
    const RenderNode* cur = &n;
    while (cur->children.size() == 1 &&
           (cur->as<FixedFrameNode>() || cur->as<FlexFrameNode>() || cur->as<PaddingNode>() ||
            cur->as<FixedSizeNode>() || cur->as<HelpNode>() || cur->as<AccessibilityNode>() ||
            cur->as<HoverNode>() || cur->as<ContentShapeNode>() || cur->as<HitTestingNode>() ||
            cur->as<PriorityNode>() || cur->as<OffsetNode>())) {
        cur = &cur->content();
    }
    return *cur;
}

bool isOpaque(const ShapeStyle& style, ColorScheme scheme) {
    if (auto c = style.color()) {
        return c->resolve(scheme).alpha >= 1;
    }
    // A style with neither a colour nor a linear gradient is read as radial.
    const Gradient& g = style.linear() ? style.linear()->gradient : style.radial()->gradient;
    const auto stops = resolveStops(g, scheme);
    // An empty stop list counts as not opaque.
    return !stops.empty() &&
           std::all_of(stops.begin(), stops.end(), [](const ResolvedStop& s) { return s.color.alpha >= 1; });
}

// Whether a subtree leaves no pixel of `area` less than opaque: a rectangle filled opaquely, under
// or over anything else.
bool coversOpaquely(const RenderNode& n, const Rect& area) {
    const RenderNode& inner = unwrapped(n);
    if (inner.as<LayerNode>()) {
        // A layer covers the area if either its content or its layer does, since either alone
        // paints every pixel of it.
        return coversOpaquely(inner.content(), area) || coversOpaquely(inner.layer(), area);
    }
    const auto* shape = inner.as<ShapeNode>();
    if (!shape || shape->mode != ShapeNode::Mode::fill || inner.frame.intersection(area) != area ||
        !isOpaque(shape->style ? *shape->style : inner.env->foreground, inner.env->colorScheme)) {
        return false;
    }
    // The outline must also match the frame's plain rectangle, kind by kind and end point by end
    // point as addRect builds it, so a rounded rectangle or an ellipse is rejected even when its
    // frame covers the area.
    const auto path = shape->shape.path(inner.frame).elements();
    const auto rect = Path().addRect(inner.frame).elements();
    return std::equal(path.begin(), path.end(), rect.begin(), rect.end(),
                      [](const auto& a, const auto& b) { return a.kind == b.kind && a.p1 == b.p1; });
}

// The one shape whose outline is all the ink a subtree leaves: a sole shape, or the shape a mask
// cuts from content that fills it opaquely.
const RenderNode* silhouette(const RenderNode& n) {
    const RenderNode& inner = unwrapped(n);
    if (inner.as<ShapeNode>()) {
        return &inner;
    }
    if (!inner.as<MaskNode>()) {
        return nullptr;
    }
    const RenderNode& outline = unwrapped(inner.layer());
    const auto* shape = outline.as<ShapeNode>();
    if (!shape) {
        return nullptr;
    }
    // The mask shape's control bounds stand in for its outline. Content that fills them opaquely
    // leaves exactly the shape, and a path with no bounds has no silhouette.
    const auto bounds = shape->shape.path(outline.frame).controlBounds();
    return bounds && coversOpaquely(inner.content(), *bounds) ? &outline : nullptr;
}

} // namespace

void Painter::draw(const RenderNode& n) {
    const ColorScheme scheme = n.env->colorScheme;
    std::visit(
        [&](const auto& k) {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, TextNode>) {
                // Text without a placed layout draws nothing; the selection is painted first so
                // the glyphs lie on top.
                if (n.placedText) {
                    drawTextSelection(n);
                    caches_.gradients.setSource(cr_, n.env->foreground, n.frame, scheme);
                    n.placedText->draw(cr_, n.frame.origin);
                }
            } else if constexpr (std::is_same_v<K, SymbolNode>) {
                drawSymbol(n, k.name);
            } else if constexpr (std::is_same_v<K, ShapeNode>) {
                drawShape(n, k);
            } else if constexpr (std::is_same_v<K, ImageNode>) {
                drawImage(n, *k.picture);
            } else if constexpr (std::is_same_v<K, LayerNode>) {
                // A background layer draws before the content and an overlay after it.
                if (!k.overlay) {
                    draw(n.layer());
                }
                draw(n.content());
                if (k.overlay) {
                    draw(n.layer());
                }
            } else if constexpr (std::is_same_v<K, OpacityNode>) {
                // Zero alpha skips the subtree and full alpha draws it without a group; only
                // partial alpha pays for pushing, painting at alpha and restoring.
                if (k.alpha <= 0) {
                    return;
                }
                if (k.alpha >= 1) {
                    draw(n.content());
                    return;
                }
                drawContentInGroup(n);
                cairo_pop_group_to_source(cr_);
                cairo_paint_with_alpha(cr_, k.alpha);
                cairo_restore(cr_);
            } else if constexpr (std::is_same_v<K, FloatingNode>) {
                draw(n.content()); // the layer is drawn above everything, after the tree
            } else if constexpr (std::is_same_v<K, ShadowNode>) {
                drawShadow(n, k);
            } else if constexpr (std::is_same_v<K, BlurNode>) {
                drawBlur(n, k.radius);
            } else if constexpr (std::is_same_v<K, ScrollNode>) {
                // The frame clips both the content and the scroller, and save/restore keep that
                // clip away from siblings.
                cairo_save(cr_);
                cairo_new_path(cr_);
                cairo_rectangle(cr_, n.frame.minX(), n.frame.minY(), n.frame.width(), n.frame.height());
                cairo_clip(cr_);
                draw(n.content());
                drawScroller(n, k.axis);
                cairo_restore(cr_);
            } else if constexpr (std::is_same_v<K, ClipNode>) {
                // Drawn whole into a group and filled through the shape once: cheaper than
                // clipping every draw inside to a curved outline.
                drawContentInGroup(n);
                cairo_pop_group_to_source(cr_);
                cairo_new_path(cr_);
                appendPath(cr_, k.shape.path(n.frame));
                cairo_fill(cr_);
                // This restore matches the save made in drawContentInGroup.
                cairo_restore(cr_);
            } else if constexpr (std::is_same_v<K, MaskNode>) {
                // A single flat-coloured shape mask takes the cheaper path; anything else renders
                // content and mask as two groups.
                if (maskByOutline(n)) {
                    return;
                }
                drawContentInGroup(n);
                cairo_pattern_t* content = cairo_pop_group(cr_);
                // The mask group is pushed while the ink clip is still active, so it is limited to
                // the same pixels.
                cairo_push_group(cr_);
                draw(n.layer());
                cairo_pattern_t* mask = cairo_pop_group(cr_);
                cairo_set_source(cr_, content);
                cairo_mask(cr_, mask);
                cairo_pattern_destroy(content);
                cairo_pattern_destroy(mask);
                cairo_restore(cr_);
            } else if constexpr (std::is_same_v<K, ScaleNode> || std::is_same_v<K, RotationNode>) {
                if constexpr (std::is_same_v<K, ScaleNode>) {
                    // A scale near zero would give a matrix that cannot be inverted, so the
                    // subtree is skipped.
                    if (std::abs(k.scale) < 1e-6) {
                        return;
                    }
                }
                const cairo_matrix_t m = effectMatrix(n);
                cairo_save(cr_);
                cairo_transform(cr_, &m);
                draw(n.content());
                cairo_restore(cr_);
            } else {
                for (const auto& c : n.children) {
                    draw(*c);
                }
            }
        },
        n.node->kind);
}

void Painter::drawShape(const RenderNode& n, const ShapeNode& k) {
    const ShapeStyle& style = k.style ? *k.style : n.env->foreground;
    cairo_new_path(cr_);
    // strokeBorder insets the outline by half the line width so the stroke stays inside the frame:
    // a 4-point border strokes a path 2 points in, reaching back to the edge.
    if (k.mode == ShapeNode::Mode::strokeBorder) {
        appendPath(cr_, k.shape.inset(k.lineWidth / 2).path(n.frame));
    } else {
        appendPath(cr_, k.shape.path(n.frame));
    }
    caches_.gradients.setSource(cr_, style, n.frame, n.env->colorScheme);
    if (k.mode == ShapeNode::Mode::fill) {
        cairo_fill(cr_);
    } else {
        cairo_set_line_width(cr_, k.lineWidth);
        cairo_stroke(cr_);
    }
}

void Painter::drawImage(const RenderNode& n, const media::Picture& picture) {
    const media::SurfacePtr surface = picture.surface();
    // No surface, or an empty frame, draws nothing.
    if (!surface || n.frame.width() <= 0 || n.frame.height() <= 0) {
        return;
    }
    cairo_save(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, n.frame.minX(), n.frame.minY(), n.frame.width(), n.frame.height());
    cairo_clip(cr_);
    cairo_translate(cr_, n.frame.minX(), n.frame.minY());
    // The frame-to-picture ratio stretches the picture: a 200×100 picture in a 100×100 frame is
    // halved across and doubled down.
    cairo_scale(cr_, n.frame.width() / picture.width(), n.frame.height() / picture.height());
    cairo_set_source_surface(cr_, surface.get(), 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void Painter::drawSymbol(const RenderNode& n, const std::string& name) {
    caches_.gradients.setSource(cr_, n.env->foreground, n.frame, n.env->colorScheme);
    caches_.symbols.draw(cr_, name, n.frame, n.env->font.weight);
}

bool Painter::maskByOutline(const RenderNode& n) {
    const RenderNode& m = n.layer();
    const auto* shape = m.as<ShapeNode>();
    // Only a filled shape qualifies, and its style must be empty or a plain colour; with no style
    // the alpha is taken as 1.
    if (!shape || shape->mode != ShapeNode::Mode::fill || (shape->style && !shape->style->color())) {
        return false;
    }
    const double alpha = shape->style ? shape->style->color()->resolve(m.env->colorScheme).alpha : 1;
    drawContentInGroup(n);
    cairo_pattern_t* content = cairo_pop_group(cr_);
    cairo_new_path(cr_);
    appendPath(cr_, shape->shape.path(m.frame));
    cairo_clip(cr_);
    cairo_set_source(cr_, content);
    // Outside the clip nothing is painted and inside it the content appears at the mask's alpha,
    // which is what masking by a flat shape yields.
    cairo_paint_with_alpha(cr_, alpha);
    cairo_pattern_destroy(content);
    // This restore drops the clip and matches the save from drawContentInGroup.
    cairo_restore(cr_);
    return true;
}

void Painter::drawContentInGroup(const RenderNode& n) {
    cairo_save(cr_);
    clipToInk(n);
    cairo_push_group(cr_);
    // Returns with one save and one group outstanding; if a caller skipped its pop or restore,
    // later siblings would stay clipped or be drawn into the group.
    draw(n.content());
}

void Painter::clipToInk(const RenderNode& n) {
    // The ink is grown by one point so antialiased edges are not shaved off.
    const Rect r = inkBounds(n).insetBy(-1, -1);
    // Whole device pixels keep the clip a plain region, which composites fastest.
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    cairo_user_to_device(cr_, &x0, &y0);
    cairo_user_to_device(cr_, &x1, &y1);
    double ax = std::floor(std::min(x0, x1)), ay = std::floor(std::min(y0, y1));
    double bx = std::ceil(std::max(x0, x1)), by = std::ceil(std::max(y0, y1));
    // The corners are mapped to device space, snapped outward and mapped back, with min/max
    // guarding against flipped axes: x from 10.3 to 20.6 at scale 2 becomes 20.6 to 41.2, then 20
    // to 42, then 10 to 21 points.
    cairo_device_to_user(cr_, &ax, &ay);
    cairo_device_to_user(cr_, &bx, &by);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, ax, ay, bx - ax, by - ay);
    cairo_clip(cr_);
}

void Painter::drawShadow(const RenderNode& n, const ShadowNode& k) {
    // The radius is taken as twice the Gaussian sigma, so radius 8 gives sigma 4.
    const double sigma = k.radius / 2;
    const RGBA color = k.color.resolve(n.env->colorScheme);
    // A transparent shadow colour draws only the content, without a group.
    if (color.alpha <= 0) {
        draw(n.content());
        return;
    }
    if (drawShapeShadow(n, k, color)) {
        return;
    }
    drawContentInGroup(n);
    cairo_pattern_t* content = cairo_pop_group(cr_);
    {
        // The blurred coverage becomes the shadow. Translating the pattern matrix by minus the
        // offset moves the shadow by (+x, +y), and the colour painted through it tints it.
        if (cairo_pattern_t* mask = blurredGroup(content, sigma, true)) {
            cairo_matrix_t m;
            cairo_pattern_get_matrix(mask, &m);
            cairo_matrix_translate(&m, -k.x, -k.y);
            cairo_pattern_set_matrix(mask, &m);
            setColor(cr_, color);
            cairo_mask(cr_, mask);
            cairo_pattern_destroy(mask);
        }
    }
    // The content is painted after the shadow so that it sits on top.
    cairo_set_source(cr_, content);
    cairo_paint(cr_);
    cairo_pattern_destroy(content);
    cairo_restore(cr_);
}

bool Painter::drawShapeShadow(const RenderNode& n, const ShadowNode& k, RGBA color) {
    const RenderNode* s = silhouette(n.content());
    // The shadow comes from the cached outline and the content is then drawn normally above it;
    // false sends drawShadow to the group path.
    if (!s || !fillBlurredOutline(*s, k.radius / 2, k.x, k.y, color)) {
        return false;
    }
    draw(n.content());
    return true;
}

bool Painter::fillBlurredOutline(const RenderNode& s, double sigma, double dx, double dy,
                                 std::optional<RGBA> color) {
    const auto* shape = s.as<ShapeNode>();
    const ShapeStyle& style = shape->style ? *shape->style : s.env->foreground;
    // Requires a plain colour and a transform with no scaling or turning, because the cache is
    // built with the device scale alone.
    if (!style.color() || !isTranslationOnly(cr_)) {
        return false;
    }
    const bool border = shape->mode == ShapeNode::Mode::strokeBorder;
    const Path path =
        border ? shape->shape.inset(shape->lineWidth / 2).path(s.frame) : shape->shape.path(s.frame);
    cairo_pattern_t* mask =
        caches_.shadows.pattern(path, s.frame.origin, shape->mode != ShapeNode::Mode::fill, shape->lineWidth,
                                sigma, deviceScale(cr_));
    if (!mask) {
        return false;
    }
    cairo_matrix_t m;
    cairo_pattern_get_matrix(mask, &m);
    cairo_matrix_translate(&m, -dx, -dy);
    cairo_pattern_set_matrix(mask, &m);
    alignToPixels(cr_, mask);
    const RGBA own = style.color()->resolve(s.env->colorScheme);
    // A shadow colour lends its RGB and the two alphas multiply, so 0.5 over a shape at 0.8 fills
    // at 0.4; a blur passes no colour and keeps the shape's own colour.
    RGBA fill = color.value_or(own);
    fill.alpha = color ? color->alpha * own.alpha : own.alpha;
    setColor(cr_, fill);
    cairo_mask(cr_, mask);
    cairo_pattern_destroy(mask);
    return true;
}

void Painter::drawBlur(const RenderNode& n, double radius) {
    const double sigma = radius / 2;
    const RenderNode& inner = unwrapped(n.content());
    // Only a bare shape under drawless wrappers tries the cached outline; anything else goes
    // through a group.
    if (inner.as<ShapeNode>() && fillBlurredOutline(inner, sigma, 0, 0, std::nullopt)) {
        return;
    }
    drawContentInGroup(n);
    cairo_pattern_t* content = cairo_pop_group(cr_);
    // If the pixels cannot be read back, the content is painted unblurred.
    if (cairo_pattern_t* blurred = blurredGroup(content, sigma, false)) {
        cairo_set_source(cr_, blurred);
        // The context holds its own reference to the source, so the blurred pattern can be
        // released before painting.
        cairo_pattern_destroy(blurred);
    } else {
        cairo_set_source(cr_, content);
    }
    cairo_paint(cr_);
    cairo_pattern_destroy(content);
    cairo_restore(cr_);
}

void Painter::drawScroller(const RenderNode& n, Axis axis) {
    if (n.scrollerOpacity <= 0) {
        return;
    }
    const auto& position = *std::any_cast<ScrollPosition>(&n.scroll->value);
    const auto thumb = scrollerThumb(axis, n.frame, n.content().frame.size, position.offset);
    // No thumb means there is nothing to draw.
    if (!thumb) {
        return;
    }
    // A dark knob on light content, a light one on dark.
    RGBA ink = n.env->colorScheme == ColorScheme::dark ? RGBA{1, 1, 1, 0.5} : RGBA{0, 0, 0, 0.45};
    // Fading multiplies the alpha: at scroller opacity 0.5, a light-scheme knob paints at 0.225.
    ink.alpha *= n.scrollerOpacity;
    setColor(cr_, ink);
    cairo_new_path(cr_);
    // Half the shorter side rounds the thumb into a capsule.
    const double radius = std::min(thumb->width(), thumb->height()) / 2;
    appendPath(cr_, RoundedRectangleShape(radius).path(*thumb));
    cairo_fill(cr_);
}

void Painter::drawTextSelection(const RenderNode& n) {
    const auto [from, to] = n.selectedText;
    // An empty or reversed range draws nothing.
    if (from >= to) {
        return;
    }
    // An active window uses the emphasised selection colour and an inactive one the muted colour.
    const Color& fill = n.env->appearsActive ? SystemColor::selectedTextBackground
                                             : SystemColor::unemphasizedSelectedTextBackground;
    setColor(cr_, fill.resolve(n.env->colorScheme));
    cairo_new_path(cr_);
    // The range rectangles are relative to the text's origin and are all filled together in one
    // pass.
    for (const Rect& r : n.placedText->rangeRects(from, to)) {
        cairo_rectangle(cr_, n.frame.minX() + r.minX(), n.frame.minY() + r.minY(), r.width(), r.height());
    }
    cairo_fill(cr_);
}

} // namespace platform::ui
