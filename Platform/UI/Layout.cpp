/*
 * Lays out a tree of render nodes in two passes. sizeThatFits answers a node's size for a
 * proposal, caching it on the node, and computeSize does the work per node kind. place then sets
 * frames top-down: it sizes the node with the same proposal, so the answer comes from the cache,
 * and proposes to the children what sizing proposed. Stacks share stackItems, which hands out the
 * main-axis room, and grids share gridColumns. Text layouts are cached per width on the node, and
 * geometry readers rebuild their content once their size is known. Proposals use nullopt for "no
 * length offered", which a child answers with its ideal size.
 */
#include "Platform/UI/Layout.hpp"

#include "Platform/UI/Scroller.hpp"
#include "Platform/UI/TextEngine.hpp"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

// The gap between adjacent non-spacer children, a spacer's default minimum, and the default grid
// spacing.
constexpr double standardSpacing = 8;

// The helpers below read or build sizes and proposals by main axis (along the stack) and cross
// axis.
double main(const Size& s, Axis a) {
    return a == Axis::horizontal ? s.width : s.height;
}
double cross(const Size& s, Axis a) {
    return a == Axis::horizontal ? s.height : s.width;
}
std::optional<double> main(const Proposal& p, Axis a) {
    return a == Axis::horizontal ? p.width : p.height;
}
std::optional<double> cross(const Proposal& p, Axis a) {
    return a == Axis::horizontal ? p.height : p.width;
}
Proposal makeProposal(Axis a, std::optional<double> m, std::optional<double> c) {
    return a == Axis::horizontal ? Proposal{m, c} : Proposal{c, m};
}
Size makeSize(Axis a, double m, double c) {
    return a == Axis::horizontal ? Size{m, c} : Size{c, m};
}

// The offset may be negative when the inner size is larger; centred content then overflows evenly
// on both sides.
double alignOffset(HorizontalAlignment a, double outer, double inner) {
    switch (a) {
    case HorizontalAlignment::leading:
        return 0;
    case HorizontalAlignment::center:
        return (outer - inner) / 2;
    case HorizontalAlignment::trailing:
        return outer - inner;
    }
    return 0;
}
double alignOffset(VerticalAlignment a, double outer, double inner) {
    switch (a) {
    case VerticalAlignment::top:
        return 0;
    case VerticalAlignment::center:
        return (outer - inner) / 2;
    case VerticalAlignment::bottom:
        return outer - inner;
    }
    return 0;
}
Point aligned(const Alignment& a, const Rect& outer, const Size& inner) {
    return {outer.origin.x + alignOffset(a.horizontal, outer.size.width, inner.width),
            outer.origin.y + alignOffset(a.vertical, outer.size.height, inner.height)};
}

// A scroll view offers its content no length along its axis (the content's ideal) and its own across.
Proposal scrollProposal(Axis axis, const Proposal& p) {
    return axis == Axis::vertical ? Proposal{p.width, std::nullopt} : Proposal{std::nullopt, p.height};
}

// An unproposed side stays unproposed; a proposed one never goes below zero, e.g. 10 shrunk by 16
// gives 0.
std::optional<double> shrink(std::optional<double> v, double by) {
    if (!v) {
        return v;
    }
    return std::max(*v - by, 0.0);
}

// The kind of a node seen through modifiers that do not change layout, for spacer and priority checks.
const RenderNode& throughModifiers(const RenderNode& n) {
    // Stops at any node without children, so a modifier with no content is reported as itself.
    const RenderNode* cur = &n;
    while (!cur->children.empty() &&
           (cur->as<OpacityNode>() || cur->as<ShadowNode>() || cur->as<HelpNode>() ||
            cur->as<AccessibilityNode>() || cur->as<HoverNode>() || cur->as<ContentShapeNode>() ||
            cur->as<HitTestingNode>() || cur->as<ShortcutNode>() || cur->as<PriorityNode>() ||
            cur->as<BlurNode>() || cur->as<OffsetNode>())) {
        cur = &cur->content();
    }
    return *cur;
}

// Walks down through single-content wrappers to the first PriorityNode. A leaf or a stack,
// z-stack, group or grid stops the walk at priority 0, so a priority set inside a container does
// not reach the container's parent.
double priority(const RenderNode& n) {
    const RenderNode* cur = &n;
    while (true) {
        if (auto p = cur->as<PriorityNode>()) {
            return p->priority;
        }
        if (cur->children.empty() || cur->as<StackNode>() || cur->as<ZStackNode>() || cur->as<GroupNode>() ||
            cur->as<GridNode>()) {
            return 0;
        }
        cur = &cur->content();
    }
}

const SpacerNode* spacer(const RenderNode& n) {
    return throughModifiers(n).as<SpacerNode>();
}

// How much room a flexible frame gives on one axis: missing bounds follow the child.
double flexAnswer(std::optional<double> proposal, std::optional<double> lo, std::optional<double> hi,
                  double child) {
    // E.g. max 100, child 40, proposal 200 give 40…100, so 100. Min 50 and child 30 give 50…50, so
    // 50. When the bounds cross, a given minimum wins (min 80, max 60 give 80); otherwise the
    // maximum does (max 20, child 40 give 20).
    double low = lo.value_or(child);
    double high = hi.value_or(std::max(child, low));
    if (low > high) {
        if (lo) {
            high = low;
        } else {
            low = high;
        }
    }
    // With no proposal the answer is the child's own length, clamped the same way.
    return std::clamp(proposal.value_or(child), low, high);
}

// Unproposed, the child is offered the ideal length (itself possibly unproposed). Otherwise the
// proposal is clamped to the limits, with the minimum applied last so it wins when the limits
// cross.
std::optional<double> flexOffer(std::optional<double> proposal, std::optional<double> lo,
                                std::optional<double> ideal, std::optional<double> hi) {
    if (!proposal) {
        return ideal;
    }
    double v = *proposal;
    if (hi) {
        v = std::min(v, *hi);
    }
    if (lo) {
        v = std::max(v, *lo);
    }
    return v;
}

} // namespace

Size LayoutEngine::sizeThatFits(RenderNode& node, const Proposal& proposal) {
    // A linear search through the few proposals already asked of this node; the cache holds only
    // while the node and its environment stay the same.
    for (const auto& [p, s] : node.sizes) {
        if (p == proposal) {
            return s;
        }
    }
    const Size s = computeSize(node, proposal);
    if (node.sizes.empty()) {
        node.sizes.reserve(4); // a stack asks its children a few times: one allocation, not three
    }
    node.sizes.emplace_back(proposal, s);
    return s;
}

std::shared_ptr<TextLayout> LayoutEngine::textLayout(RenderNode& node, std::optional<double> width) {
    for (const auto& [w, layout] : node.texts) {
        if (w == width) {
            return layout;
        }
    }
    // Text is laid out once per width, for both sizing and placing.
    auto layout = TextEngine::shared().layout(node.as<TextNode>()->text, *node.env, width);
    node.texts.emplace_back(width, layout);
    return layout;
}

// A group is laid out as a vertical stack without explicit spacing.
std::vector<LayoutEngine::StackItem> LayoutEngine::stackItems(RenderNode& node, const Proposal& proposal,
                                                              Size& total) {
    const auto* stack = node.as<StackNode>();
    const Axis axis = stack ? stack->axis : Axis::vertical;
    const bool explicitSpacing = stack && stack->spacing.has_value();
    const double fixedSpacing = explicitSpacing ? stack->spacing.value() : 0;
    auto& kids = node.children;
    const std::size_t n = kids.size();
    std::vector<StackItem> items(n);

    double spacing = 0;
    // One gap between each pair of neighbours: an explicit spacing applies to every gap, while the
    // standard 8 applies only where neither neighbour is a spacer.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (explicitSpacing) {
            spacing += fixedSpacing;
        } else if (!spacer(*kids[i]) && !spacer(*kids[i + 1])) {
            spacing += standardSpacing;
        }
    }

    const auto crossP = cross(proposal, axis);
    // A spacer sizes itself without the cache: its main length is the offer raised to its minimum,
    // and its cross length is 0.
    auto childSize = [&](std::size_t i, std::optional<double> m) -> Size {
        if (auto s = spacer(*kids[i])) {
            const double minLength = s->minLength.value_or(standardSpacing);
            return makeSize(axis, m ? std::max(*m, minLength) : minLength, 0);
        }
        return sizeThatFits(*kids[i], makeProposal(axis, m, crossP));
    };

    const auto mainP = main(proposal, axis);
    // With no main proposal every child takes its ideal length.
    if (!mainP) {
        for (std::size_t i = 0; i < n; ++i) {
            items[i] = {makeProposal(axis, std::nullopt, crossP), childSize(i, std::nullopt)};
        }
    } else {
        // Least flexible first, each offered an even share of what is left. Spacers hold only their
        // minimum while the others are sized, then share what remains.
        std::vector<double> flexibility(n), prio(n), minimum(n);
        std::vector<std::size_t> order, spacers;
        double reserved = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (auto s = spacer(*kids[i])) {
                spacers.push_back(i);
                reserved += s->minLength.value_or(standardSpacing);
                continue;
            }
            // Each child is probed with 0 and infinity, and the difference between the two answers
            // ranks how flexible it is.
            const double lo = main(childSize(i, 0.0), axis);
            const double hi = main(childSize(i, infinity), axis);
            flexibility[i] = hi - lo;
            minimum[i] = lo;
            prio[i] = priority(*kids[i]);
            order.push_back(i);
        }
        // Stable, so children equal in priority and flexibility keep their source order.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            if (prio[a] != prio[b]) {
                return prio[a] > prio[b];
            }
            return flexibility[a] < flexibility[b];
        });
        const bool unbounded = !std::isfinite(*mainP);
        // Spacing and the spacers' minimums are taken off first; an infinite proposal stays
        // infinite for every child.
        double remaining = unbounded ? infinity : std::max(*mainP - spacing - reserved, 0.0);
        // A higher layout priority is served first, leaving lower ones only their minimum sizes.
        for (std::size_t k = 0; k < order.size(); ++k) {
            const std::size_t idx = order[k];
            double lowerMinimum = 0;
            std::size_t peers = 0;
            // Children of lower priority later in the order hold back their minimums. The count of
            // peers includes this child (j starts at k), so it is at least 1.
            for (std::size_t j = k; j < order.size(); ++j) {
                if (prio[order[j]] < prio[idx]) {
                    lowerMinimum += minimum[order[j]];
                } else {
                    ++peers;
                }
            }
            // E.g. 300 left for three equal children: the first is offered 100; if it takes 40,
            // the second is offered 130, and so on.
            const double offer =
                unbounded ? infinity : std::max((remaining - lowerMinimum) / double(peers), 0.0);
            items[idx] = {makeProposal(axis, offer, crossP), childSize(idx, offer)};
            if (!unbounded) {
                remaining -= main(items[idx].size, axis);
            }
        }
        // The spacers' minimums are added back and shared: each gets an even share of what is
        // left, e.g. 60 for two spacers gives 30 each, never under its minimum.
        remaining = unbounded ? infinity : std::max(remaining + reserved, 0.0);
        std::size_t left = spacers.size();
        for (std::size_t idx : spacers) {
            const double offer = unbounded ? infinity : std::max(remaining / double(left), 0.0);
            items[idx] = {makeProposal(axis, offer, crossP), childSize(idx, offer)};
            if (!unbounded) {
                remaining -= main(items[idx].size, axis);
            }
            --left;
        }
    }
    // Total main length is the gaps plus every child's length; the cross length is the widest
    // child.
    double m = spacing, c = 0;
    for (const auto& it : items) {
        m += main(it.size, axis);
        c = std::max(c, cross(it.size, axis));
    }
    total = makeSize(axis, m, c);
    return items;
}

// Fixed columns take their minimum; flexible ones share what the width leaves after fixed widths
// and gaps, each clamped to its own range. E.g. width 300 with fixed 50, flexible and flexible,
// default spacing: 300 − (50 + 8 + 8) = 234, so 117 each.
std::vector<double> LayoutEngine::gridColumns(RenderNode& node, std::optional<double> width) {
    const auto* grid = node.as<GridNode>();
    const auto& cols = grid->columns;
    std::vector<double> widths(cols.size(), 0);
    double fixed = 0;
    int flexible = 0;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        if (i + 1 < cols.size()) {
            fixed += cols[i].spacing.value_or(standardSpacing);
        }
        if (cols[i].kind == GridItem::Kind::fixed) {
            widths[i] = cols[i].minimum;
            fixed += cols[i].minimum;
        } else {
            ++flexible;
        }
    }
    // An unproposed or infinite width leaves no room, so flexible columns fall to their minimums.
    const double available = (width && std::isfinite(*width)) ? *width : 0;
    const double share = flexible ? std::max(available - fixed, 0.0) / flexible : 0;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        if (cols[i].kind == GridItem::Kind::flexible) {
            widths[i] = std::clamp(share, cols[i].minimum, std::max(cols[i].minimum, cols[i].maximum));
        }
    }
    return widths;
}

Size LayoutEngine::computeSize(RenderNode& node, const Proposal& p) {
    return std::visit(
        [&](const auto& k) -> Size {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, TextNode>) {
                return textLayout(node, p.width)->size();
            } else if constexpr (std::is_same_v<K, SymbolNode>) {
                // A symbol is a square sized from the font size.
                const double side = symbolSide(node.env->font.size);
                return {side, side};
            } else if constexpr (std::is_same_v<K, ImageNode>) {
                return imageSize(k, p.width, p.height);
            } else if constexpr (std::is_same_v<K, ScrollNode>) {
                const Size content = sizeThatFits(node.content(), scrollProposal(k.axis, p));
                // A scroll view takes the whole proposal on each side, and its content's size
                // where a side is unproposed.
                return {p.width.value_or(content.width), p.height.value_or(content.height)};
            } else if constexpr (std::is_same_v<K, ShapeNode> || std::is_same_v<K, GeometryNode>) {
                // Shapes fill what they are offered, 10 on an unproposed side.
                return {p.width.value_or(10), p.height.value_or(10)};
            } else if constexpr (std::is_same_v<K, SpacerNode>) {
                const double m = k.minLength.value_or(standardSpacing);
                // Outside a stack a spacer takes the proposal on both sides, never under its
                // minimum.
                return {std::max(p.width.value_or(m), m), std::max(p.height.value_or(m), m)};
            } else if constexpr (std::is_same_v<K, StackNode> || std::is_same_v<K, GroupNode>) {
                Size total;
                stackItems(node, p, total);
                return total;
            } else if constexpr (std::is_same_v<K, ZStackNode>) {
                Size total;
                for (auto& c : node.children) {
                    const Size s = sizeThatFits(*c, p);
                    total.width = std::max(total.width, s.width);
                    total.height = std::max(total.height, s.height);
                }
                return total;
            } else if constexpr (std::is_same_v<K, GridNode>) {
                const auto widths = gridColumns(node, p.width);
                const std::size_t cols = std::max<std::size_t>(widths.size(), 1);
                double height = 0;
                std::size_t rows = 0;
                // Children fill the grid row by row; a partly filled last row still counts as a
                // row.
                for (std::size_t r = 0; r * cols < node.children.size(); ++r, ++rows) {
                    double rowHeight = 0;
                    for (std::size_t c = 0; c < cols && r * cols + c < node.children.size(); ++c) {
                        rowHeight = std::max(
                            rowHeight,
                            sizeThatFits(*node.children[r * cols + c], {widths[c], std::nullopt}).height);
                    }
                    height += rowHeight;
                }
                if (rows > 1) {
                    // Row spacing goes between rows only.
                    height += double(rows - 1) * k.options.spacing.value_or(standardSpacing);
                }
                double width = 0;
                for (std::size_t c = 0; c < widths.size(); ++c) {
                    width += widths[c];
                    if (c + 1 < widths.size()) {
                        width += k.columns[c].spacing.value_or(standardSpacing);
                    }
                }
                return {width, height};
            } else if constexpr (std::is_same_v<K, PaddingNode>) {
                const auto& in = k.insets;
                const double h = in.leading + in.trailing, v = in.top + in.bottom;
                const Size s = sizeThatFits(node.content(), {shrink(p.width, h), shrink(p.height, v)});
                return {s.width + h, s.height + v};
            } else if constexpr (std::is_same_v<K, FixedFrameNode>) {
                // A set side is proposed to the child and answered as is; an unset side passes
                // through and follows the child.
                const Size s = sizeThatFits(node.content(),
                                            {k.width ? k.width : p.width, k.height ? k.height : p.height});
                return {k.width.value_or(s.width), k.height.value_or(s.height)};
            } else if constexpr (std::is_same_v<K, FlexFrameNode>) {
                const auto& l = k.limits;
                const Proposal offer{flexOffer(p.width, l.minWidth, l.idealWidth, l.maxWidth),
                                     flexOffer(p.height, l.minHeight, l.idealHeight, l.maxHeight)};
                const Size s = sizeThatFits(node.content(), offer);
                return {flexAnswer(p.width, l.minWidth, l.maxWidth, s.width),
                        flexAnswer(p.height, l.minHeight, l.maxHeight, s.height)};
            } else if constexpr (std::is_same_v<K, FixedSizeNode>) {
                // The chosen axes are proposed nothing, so the child takes its ideal length there.
                return sizeThatFits(node.content(), {k.horizontal ? std::nullopt : p.width,
                                                     k.vertical ? std::nullopt : p.height});
            } else if constexpr (std::is_same_v<K, EmptyNode>) {
                return {};
            } else {
                // Every other kind is a modifier that takes its content's size.
                return sizeThatFits(node.content(), p);
            }
        },
        node.node->kind);
}

void LayoutEngine::placeGeometry(RenderNode& node, Size size) {
    const auto* g = node.as<GeometryNode>();
    node.children.clear();
    // The content is built from the final size each time it is placed and resolved under this
    // node's path plus "/content", replacing any earlier content.
    node.children.push_back(resolver_.resolveSubtree(g->content(size), node.env, node.path + "/content"));
    place(node.content(), node.frame.origin, {size.width, size.height});
}

void LayoutEngine::place(RenderNode& node, Point origin, const Proposal& p) {
    // The node's frame is set before its children are placed; the size comes from the cache filled
    // during sizing.
    const Size size = sizeThatFits(node, p);
    node.frame = Rect(origin, size);
    std::visit(
        [&](const auto& k) {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, TextNode>) {
                node.placedText = textLayout(node, p.width);
            } else if constexpr (std::is_same_v<K, StackNode> || std::is_same_v<K, GroupNode>) {
                const auto* stack = node.as<StackNode>();
                const Axis axis = stack ? stack->axis : Axis::vertical;
                Size total;
                auto items = stackItems(node, p, total);
                // The cursor adds the same gaps stackItems counted, so positions match the
                // measured total.
                double cursor = 0;
                const double crossExtent = cross(size, axis);
                for (std::size_t i = 0; i < items.size(); ++i) {
                    if (i > 0) {
                        if (stack && stack->spacing) {
                            cursor += *stack->spacing;
                        } else if (!spacer(*node.children[i - 1]) && !spacer(*node.children[i])) {
                            cursor += standardSpacing;
                        }
                    }
                    const Size s = items[i].size;
                    Point at;
                    if (axis == Axis::horizontal) {
                        // Only a StackNode can be horizontal (a group is vertical), so `stack` is
                        // set on this branch.
                        at = {origin.x + cursor,
                              origin.y + alignOffset(stack->vertical, crossExtent, s.height)};
                    } else {
                        const auto h = stack ? stack->horizontal : HorizontalAlignment::center;
                        at = {origin.x + alignOffset(h, crossExtent, s.width), origin.y + cursor};
                    }
                    if (spacer(*node.children[i])) {
                        // In a stack a spacer is its share long and has no thickness.
                        place(*node.children[i], at, makeProposal(axis, main(s, axis), 0));
                        // The frame is reset to the stack's measured size, since a spacer proposed
                        // 0 across would still answer its minimum there.
                        node.children[i]->frame = Rect(at, s);
                    } else {
                        place(*node.children[i], at, items[i].proposal);
                    }
                    cursor += main(s, axis);
                }
            } else if constexpr (std::is_same_v<K, ZStackNode>) {
                for (auto& c : node.children) {
                    const Size s = sizeThatFits(*c, p);
                    // Each child gets the z-stack's own proposal and is aligned inside its frame.
                    place(*c, aligned(k.alignment, node.frame, s), p);
                }
            } else if constexpr (std::is_same_v<K, GridNode>) {
                const auto widths = gridColumns(node, p.width);
                const std::size_t cols = std::max<std::size_t>(widths.size(), 1);
                const double rowSpacing = k.options.spacing.value_or(standardSpacing);
                double y = origin.y;
                for (std::size_t r = 0; r * cols < node.children.size(); ++r) {
                    double rowHeight = 0;
                    for (std::size_t c = 0; c < cols && r * cols + c < node.children.size(); ++c) {
                        rowHeight = std::max(
                            rowHeight,
                            sizeThatFits(*node.children[r * cols + c], {widths[c], std::nullopt}).height);
                    }
                    double x = origin.x;
                    for (std::size_t c = 0; c < cols && r * cols + c < node.children.size(); ++c) {
                        auto& cell = *node.children[r * cols + c];
                        const Proposal cellP{widths[c], std::nullopt};
                        const Size s = sizeThatFits(cell, cellP);
                        // Cells are centred vertically in their row, placed horizontally by the
                        // grid's alignment.
                        const Alignment a{k.options.alignment, VerticalAlignment::center};
                        place(cell, aligned(a, Rect(x, y, widths[c], rowHeight), s), cellP);
                        x += widths[c] +
                             (c + 1 < widths.size() ? k.columns[c].spacing.value_or(standardSpacing) : 0);
                    }
                    y += rowHeight + rowSpacing;
                }
            } else if constexpr (std::is_same_v<K, GeometryNode>) {
                placeGeometry(node, size);
            } else if constexpr (std::is_same_v<K, ScrollNode>) {
                const Proposal cp = scrollProposal(k.axis, p);
                const Size content = sizeThatFits(node.content(), cp);
                const double overflow = std::max(0.0, main(content, k.axis) - main(size, k.axis));
                double& offset = std::any_cast<ScrollPosition>(&node.scroll->value)->offset;
                // Offered no length (a host measuring its fitting size), it shows all its content and
                // keeps its place for when it is offered less again.
                const bool measured = k.axis == Axis::vertical ? !p.height : !p.width;
                if (!measured) {
                    // E.g. an offset of 300 with an overflow of only 120 becomes 120.
                    offset = std::clamp(offset, 0.0, overflow); // content that shrank pulls the offset back
                }
                const double shift = measured ? 0.0 : offset;
                // The content is moved back along the axis by the offset; its frame may start
                // above or left of the scroll view.
                place(node.content(),
                      k.axis == Axis::vertical ? Point{origin.x, origin.y - shift}
                                               : Point{origin.x - shift, origin.y},
                      cp);
            } else if constexpr (std::is_same_v<K, PaddingNode>) {
                const auto& in = k.insets;
                place(node.content(), {origin.x + in.leading, origin.y + in.top},
                      {shrink(p.width, in.leading + in.trailing), shrink(p.height, in.top + in.bottom)});
            } else if constexpr (std::is_same_v<K, FixedFrameNode>) {
                const Proposal cp{k.width ? k.width : p.width, k.height ? k.height : p.height};
                // The child is aligned inside the frame, so a smaller child sits by the frame's
                // alignment.
                place(node.content(), aligned(k.alignment, node.frame, sizeThatFits(node.content(), cp)), cp);
            } else if constexpr (std::is_same_v<K, FlexFrameNode>) {
                const auto& l = k.limits;
                const Proposal cp{flexOffer(p.width, l.minWidth, l.idealWidth, l.maxWidth),
                                  flexOffer(p.height, l.minHeight, l.idealHeight, l.maxHeight)};
                place(node.content(), aligned(l.alignment, node.frame, sizeThatFits(node.content(), cp)), cp);
            } else if constexpr (std::is_same_v<K, FixedSizeNode>) {
                place(node.content(), origin,
                      {k.horizontal ? std::nullopt : p.width, k.vertical ? std::nullopt : p.height});
            } else if constexpr (std::is_same_v<K, LayerNode>) {
                // The content is placed first; the layer (a background or overlay) is then offered
                // this node's final size and aligned in its frame.
                place(node.content(), origin, p);
                const Proposal lp{size.width, size.height};
                place(node.layer(), aligned(k.alignment, node.frame, sizeThatFits(node.layer(), lp)), lp);
            } else if constexpr (std::is_same_v<K, MaskNode>) {
                place(node.content(), origin, p);
                // The mask covers exactly this node's size from the same origin.
                place(node.layer(), origin, {size.width, size.height});
            } else if constexpr (std::is_same_v<K, OffsetNode>) {
                // Only the content moves; this node's own frame stays where layout put it.
                place(node.content(), {origin.x + k.x, origin.y + k.y}, p);
            } else if constexpr (std::is_same_v<K, EmptyNode> || std::is_same_v<K, SymbolNode> ||
                                 std::is_same_v<K, ShapeNode> || std::is_same_v<K, ImageNode> ||
                                 std::is_same_v<K, SpacerNode>) {
            } else {
                place(node.content(), origin, p);
            }
        },
        node.node->kind);
}

} // namespace platform::ui
