/*
 * Works out a rectangle that holds all a subtree may draw, for redraw and culling decisions.
 * inkBounds starts from a node's own frame (grown for glyphs and strokes), unites the children's
 * bounds, then grows the result for shadows and blurs, transforms it for scale and rotation, or
 * cuts it to the frame for clips and scrolls. Each result is stored on the node and returned on
 * later calls. effectMatrix gives the scale or rotation around the anchor used here.
 */
#include "Platform/UI/InkBounds.hpp"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

// An empty rectangle acts as nothing in a union, so a node with no ink of its own does not pull
// the bounds towards its origin.
Rect unite(const Rect& a, const Rect& b) {
    if (a.isEmpty()) {
        return b;
    }
    if (b.isEmpty()) {
        return a;
    }
    const double x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    return Rect(x0, y0, std::max(a.maxX(), b.maxX()) - x0, std::max(a.maxY(), b.maxY()) - y0);
}

Rect transformed(const Rect& r, const cairo_matrix_t& m) {
    // All four corners are transformed and boxed, since a rotation can carry any corner to an
    // extreme.
    double xs[4] = {r.minX(), r.maxX(), r.minX(), r.maxX()}, ys[4] = {r.minY(), r.minY(), r.maxY(), r.maxY()};
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        cairo_matrix_transform_point(&m, &xs[i], &ys[i]);
        x0 = std::min(x0, xs[i]);
        y0 = std::min(y0, ys[i]);
        x1 = std::max(x1, xs[i]);
        y1 = std::max(y1, ys[i]);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

} // namespace

// Built as translate(anchor) · scale · translate(−anchor). Cairo applies the last call to points
// first, so the anchor stays still. E.g. scale 2 about the centre of (0, 0, 10, 10) sends (0, 0)
// to (−5, −5).
cairo_matrix_t effectMatrix(const RenderNode& n) {
    cairo_matrix_t m;
    cairo_matrix_init_identity(&m);
    auto anchorOf = [&](UnitPoint u) {
        return Point{n.frame.minX() + u.x * n.frame.width(), n.frame.minY() + u.y * n.frame.height()};
    };
    if (auto s = n.as<ScaleNode>()) {
        const Point a = anchorOf(s->anchor);
        cairo_matrix_translate(&m, a.x, a.y);
        cairo_matrix_scale(&m, s->scale, s->scale);
        cairo_matrix_translate(&m, -a.x, -a.y);
    } else if (auto r = n.as<RotationNode>()) {
        const Point a = anchorOf(r->anchor);
        cairo_matrix_translate(&m, a.x, a.y);
        cairo_matrix_rotate(&m, r->angle.radians);
        cairo_matrix_translate(&m, -a.x, -a.y);
    }
    return m;
}

Rect inkBounds(const RenderNode& n) {
    // The stored result is returned as is; it is written through a const node, so the field must
    // be mutable.
    if (n.inkBounds) {
        return *n.inkBounds;
    }
    Rect r;
    if (n.as<TextNode>() || n.as<SymbolNode>()) {
        r = n.frame.insetBy(-2, -2); // glyph ink may reach past the line box
    } else if (n.as<ShapeNode>()) {
        // The frame grows by the full line width on every side.
        r = n.frame.insetBy(-n.as<ShapeNode>()->lineWidth, -n.as<ShapeNode>()->lineWidth);
    } else if (n.as<ImageNode>()) {
        r = n.frame;
    }
    for (const auto& c : n.children) {
        r = unite(r, inkBounds(*c));
    }
    if (auto sh = n.as<ShadowNode>()) {
        // Margin of 1.5 × radius + 1, e.g. radius 4 gives 7.
        const double m = 1.5 * sh->radius + 1;
        // The shadow copy is offset and grown, then united with the unshadowed ink, which still
        // draws.
        r = unite(r, r.offsetBy(sh->x, sh->y).insetBy(-m, -m));
    } else if (auto b = n.as<BlurNode>()) {
        r = r.insetBy(-(1.5 * b->radius + 1), -(1.5 * b->radius + 1));
    } else if (n.as<ScaleNode>() || n.as<RotationNode>()) {
        // The transform is applied to the already united children's ink.
        r = transformed(r, effectMatrix(n));
    } else if (n.as<ClipNode>() || n.as<ScrollNode>()) {
        // Clips and scroll views cut their content's ink to their own frame.
        r = r.intersection(n.frame);
    }
    n.inkBounds = r;
    return r;
}

} // namespace platform::ui
