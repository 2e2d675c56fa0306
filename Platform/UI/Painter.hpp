#pragma once

#include "Platform/UI/RenderCaches.hpp"
#include "Platform/UI/Tree.hpp"

#include <optional>

typedef struct _cairo cairo_t;

namespace platform::ui {

// Draws a laid-out subtree depth first (background, content, overlay); group effects (opacity,
// clips, masks, shadows, blurs) go through off-screen groups limited to the subtree's ink.
// Geometry is in points; the target's device scale gives the pixels.
class Painter {
public:
    // One drawing with the host's caches, which keep what it used.
    Painter(cairo_t* cr, RenderCaches& caches) : cr_(cr), caches_(caches) { caches_.beginDrawing(); }
    ~Painter() { caches_.endDrawing(); }
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    void draw(const RenderNode& n);

private:
    void drawShape(const RenderNode& n, const ShapeNode& k);
    // The picture stretched over the node's frame; the edge pixels are padded outward so a scaled
    // picture keeps hard edges instead of fading into its surroundings.
    void drawImage(const RenderNode& n, const media::Picture& picture);
    void drawSymbol(const RenderNode& n, const std::string& name);
    // A mask that is one shape filled with a plain colour: the content is filled through its
    // outline at the colour's alpha, one group instead of two.
    bool maskByOutline(const RenderNode& n);
    // Saves the state, clips to the content's ink and draws the content into a new group; the
    // caller pops the group and restores.
    void drawContentInGroup(const RenderNode& n);
    // Limits the next group to where the subtree can leave ink, so groups and blurs touch few pixels.
    void clipToInk(const RenderNode& n);
    void drawShadow(const RenderNode& n, const ShadowNode& k);
    // A plain shape in one colour casts the blurred silhouette of its own outline, from the cache;
    // so does such a shape masking content that fills it opaquely (a curtain's panel).
    bool drawShapeShadow(const RenderNode& n, const ShadowNode& k, RGBA color);
    // Fills the blurred outline of a shape in one colour, moved by (dx, dy), from the cache: in
    // `color` times the shape's alpha, or in the shape's own colour. False where it cannot (a
    // gradient style, a scaled or turned space, an empty outline).
    bool fillBlurredOutline(const RenderNode& shape, double sigma, double dx, double dy,
                            std::optional<RGBA> color);
    // A plain shape in one colour blurs into its blurred outline, from the cache.
    void drawBlur(const RenderNode& n, double radius);
    // The selection colour under a text's selected range.
    void drawTextSelection(const RenderNode& n);
    // A scroll view's overlay scroller, over its content, while it shows.
    void drawScroller(const RenderNode& n, Axis axis);

    cairo_t* cr_;
    RenderCaches& caches_;
};

} // namespace platform::ui
