#pragma once

// The resolved tree one frame lays out, draws and hit-tests; built from the views by the Resolver.

#include "Foundation/Assert.hpp"
#include "Platform/UI/Node.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::ui {

class TextLayout;

// A size offered to a view: per axis none ("your ideal size"), 0 (minimum) or infinity (maximum).
struct Proposal {
    std::optional<double> width;
    std::optional<double> height;
    friend bool operator==(const Proposal&, const Proposal&) = default;
};

struct RenderNode {
    std::shared_ptr<const Node> node;
    std::shared_ptr<const Environment> env;
    std::string path; // identity: child positions from the root, explicit ids in place of positions
    // Containers: their children. Modifiers: [0] the content, [1] the layer or mask where there is one.
    std::vector<std::unique_ptr<RenderNode>> children;
    Rect frame; // placed, in root coordinates

    // A scroll view's ScrollPosition, kept by identity across frames, and how much its overlay
    // scroller shows in this frame.
    std::shared_ptr<StateSlot> scroll;
    double scrollerOpacity = 0;
    // A text's selected range, in bytes of its laid-out text (empty: none).
    std::pair<std::size_t, std::size_t> selectedText{0, 0};

    // Per-pass layout memo.
    std::vector<std::pair<Proposal, Size>> sizes;
    std::vector<std::pair<std::optional<double>, std::shared_ptr<TextLayout>>> texts;
    std::shared_ptr<TextLayout> placedText;
    // Where the subtree may put ink (frames grown by shadows and blurs); found when first drawn.
    mutable std::optional<Rect> inkBounds;

    template <class T>
    const T* as() const {
        return std::get_if<T>(&node->kind);
    }
    // A modifier's content: every modifier has one.
    RenderNode& content() {
        BASE_ASSERT(!children.empty(), "a modifier has its content");
        return *children[0];
    }
    const RenderNode& content() const {
        BASE_ASSERT(!children.empty(), "a modifier has its content");
        return *children[0];
    }
    // The background, overlay, mask or floating list a modifier keeps beside its content.
    RenderNode& layer() {
        BASE_ASSERT(children.size() == 2, "a layered modifier has its content and one layer");
        return *children[1];
    }
    const RenderNode& layer() const {
        BASE_ASSERT(children.size() == 2, "a layered modifier has its content and one layer");
        return *children[1];
    }
};

} // namespace platform::ui
