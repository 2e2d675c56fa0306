/*
 * Draws a resolved tree with one Painter. renderTree then draws each floating layer found by
 * collectFloating, in order, so the layers paint over the tree.
 */
#include "Platform/UI/Renderer.hpp"

#include "Platform/UI/Painter.hpp"

namespace platform::ui {

// Content is searched before the layer is added, and the layer's own layers after it, so nested
// floating layers come later and are drawn on top.
void collectFloating(const RenderNode& n, std::vector<const RenderNode*>& out) {
    if (n.as<FloatingNode>()) {
        collectFloating(n.content(), out);
        out.push_back(&n.layer());
        collectFloating(n.layer(), out);
        return;
    }
    for (const auto& c : n.children) {
        collectFloating(*c, out);
    }
}

void renderContent(cairo_t* cr, const RenderNode& root, RenderCaches& caches) {
    Painter(cr, caches).draw(root);
}

void renderTree(cairo_t* cr, const RenderNode& root, RenderCaches& caches) {
    Painter painter(cr, caches);
    painter.draw(root);
    std::vector<const RenderNode*> layers;
    collectFloating(root, layers);
    for (const RenderNode* layer : layers) {
        painter.draw(*layer);
    }
}

} // namespace platform::ui
