#pragma once

#include "Platform/UI/Resolver.hpp"

namespace platform::ui {

// Proposal/response layout: a parent proposes, the child answers its size, the parent places.
class LayoutEngine {
public:
    explicit LayoutEngine(Resolver& resolver) : resolver_(resolver) {}

    Size sizeThatFits(RenderNode& node, const Proposal& proposal);
    // Sizes the node for `proposal` and places it with its top leading corner at `origin`.
    void place(RenderNode& node, Point origin, const Proposal& proposal);

    // A symbol's box for a font size.
    static double symbolSide(double fontSize) { return fontSize * 1.2; }

private:
    struct StackItem {
        Proposal proposal;
        Size size;
    };
    Size computeSize(RenderNode& node, const Proposal& proposal);
    std::vector<StackItem> stackItems(RenderNode& node, const Proposal& proposal, Size& total);
    std::vector<double> gridColumns(RenderNode& node, std::optional<double> width);
    void placeGeometry(RenderNode& node, Size size);
    std::shared_ptr<TextLayout> textLayout(RenderNode& node, std::optional<double> width);

    Resolver& resolver_;
};

} // namespace platform::ui
