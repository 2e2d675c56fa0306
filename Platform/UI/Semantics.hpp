#pragma once

#include "Platform/UI/Tree.hpp"

#include <string>
#include <vector>

namespace platform::ui {

// One element of the accessibility view of a laid-out tree: what tests read and operate.
struct SemanticElement {
    std::string role; // "button", "text", "image" or "group"
    std::string text; // the visible text (for a button: its label's texts)
    std::string label;
    std::string value;
    std::string help;
    bool enabled = true;
    Rect frame;
    unsigned traits = 0;
    std::string path;
    bool focused = false; // holds the keyboard focus
};

std::vector<SemanticElement> semanticDump(const RenderNode& root);
// The same, marking the element inside the focusable view at `focusedPath`.
std::vector<SemanticElement> semanticDump(const RenderNode& root, const std::string& focusedPath);
// One line per element: role, quoted label, value, help, enabled and frame.
std::string formatSemantics(const std::vector<SemanticElement>& elements);

} // namespace platform::ui
