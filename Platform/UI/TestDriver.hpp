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
    // The first element whose label or text is `label`, controls (buttons, switches, fields, …)
    // before anything else.
    std::optional<SemanticElement> find(const std::string& label);
    // Moves the pointer onto the element and presses and releases there. False when there is none.
    bool click(const std::string& label);
    bool hover(const std::string& label);
    // A secondary click on the element (opens its context menu).
    bool rightClick(const std::string& label);
    // Holds the pointer down on the element (release with release()).
    bool press(const std::string& label);
    void release();
    std::string dump() { return formatSemantics(elements()); }

    // Picks `option` of a picker, a menu or a colour well labelled `control`: opens its list and
    // clicks the entry (a segmented picker's segment is clicked directly). False when either is
    // missing.
    bool choose(const std::string& control, const std::string& option);
    // Presses on the element at `from` of its width (0 = leading edge, 1 = trailing), moves to `to`
    // in steps and releases there (a slider's drag).
    bool drag(const std::string& label, double from, double to);
    // Types each character of `text` as a key press (US layout). True when every key was used.
    bool type(const std::string& text);
    // Presses one key with modifier flags.
    bool pressKey(std::uint16_t keyCode, std::uint64_t modifiers = 0);
    // The element holding the keyboard focus.
    std::optional<SemanticElement> focused();

private:
    std::optional<SemanticElement> findWithRole(const std::string& label, const std::string& role);

    ViewHost& host_;
    std::optional<Point> held_;
};

} // namespace platform::ui
