#pragma once

#include "Platform/UI/ViewHost.hpp"

#include <optional>
#include <string>

namespace platform::ui {

// Operates a hosted view the way a person would, by what the controls say.
class TestDriver {
public:
    explicit TestDriver(ViewHost& host) : host_(host) {}

    std::vector<SemanticElement> elements() { return host_.semantics(); }
    // The first element whose label or text is `label`, buttons before anything else.
    std::optional<SemanticElement> find(const std::string& label);
    // Moves the pointer onto the element and presses and releases there. False when there is none.
    bool click(const std::string& label);
    bool hover(const std::string& label);
    // Holds the pointer down on the element (release with release()).
    bool press(const std::string& label);
    void release();
    std::string dump() { return formatSemantics(elements()); }

private:
    ViewHost& host_;
    std::optional<Point> held_;
};

} // namespace platform::ui
