/*
 * Drives a ViewHost through the semantic elements it reports. Each action fetches the elements
 * afresh, picks one by label or text, and sends pointer or key events to its frame's centre or
 * along its width. press() records the pressed point so release() lets go at that same spot;
 * click() pairs the two. Actions return false when no element matches, and typing and key presses
 * return false when the host does not use an event.
 */
#include "Platform/UI/TestDriver.hpp"

#include <algorithm>
#include <array>

namespace platform::ui {

namespace {

bool isControl(const std::string& role) {
    // The roles find() ranks first. The array's declared size must match the 12 names given.
    static const std::array<const char*, 12> roles{"button",    "switch",    "checkbox", "slider",
                                                   "popup",     "segment",   "menu",     "menuitem",
                                                   "textfield", "colorwell", "swatch",   "tab"};
    return std::any_of(roles.begin(), roles.end(), [&](const char* r) { return role == r; });
}

// The length in bytes of the UTF-8 sequence that starts with `lead`.
std::size_t sequenceLength(unsigned char lead) {
    // A stray continuation byte (0x80 to 0xBF) counts as length 1, so it is sent on its own.
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    if (lead >= 0xC0) {
        return 2;
    }
    return 1;
}

} // namespace

std::optional<SemanticElement> TestDriver::find(const std::string& label) {
    std::optional<SemanticElement> other;
    for (auto& e : elements()) {
        // An element matches when either its label or its text equals the search string.
        if (e.label != label && e.text != label) {
            continue;
        }
        // The first matching control is returned at once; the first matching non-control is kept
        // as the fallback.
        if (isControl(e.role)) {
            return e;
        }
        if (!other) {
            other = e;
        }
    }
    return other;
}

std::optional<SemanticElement> TestDriver::findWithRole(const std::string& label, const std::string& role) {
    for (auto& e : elements()) {
        if (e.role == role && (e.label == label || e.text == label)) {
            return e;
        }
    }
    return std::nullopt;
}

bool TestDriver::hover(const std::string& label) {
    auto e = find(label);
    if (!e) {
        return false;
    }
    // Hovering only moves the pointer; nothing is pressed, and the host's answer is not checked.
    host_.pointerMoved(e->frame.center());
    return true;
}

bool TestDriver::rightClick(const std::string& label) {
    auto e = find(label);
    return e && host_.secondaryClick(e->frame.center());
}

bool TestDriver::press(const std::string& label) {
    auto e = find(label);
    if (!e) {
        return false;
    }
    // Keeping the point lets release() lift at the same place even if the element has moved or
    // gone.
    held_ = e->frame.center();
    host_.pointerDown(*held_);
    return true;
}

void TestDriver::release() {
    // Without a held press this does nothing.
    if (held_) {
        host_.pointerUp(*held_);
        held_.reset();
    }
}

bool TestDriver::click(const std::string& label) {
    if (!press(label)) {
        return false;
    }
    release();
    return true;
}

bool TestDriver::choose(const std::string& control, const std::string& option) {
    // A segmented picker's segment is clicked directly. It must match by label or text and have
    // its centre inside the group's frame, so same-named segments in other pickers are skipped.
    if (auto group = findWithRole(control, "segmented")) {
        for (const auto& e : elements()) {
            if (e.role == "segment" && (e.label == option || e.text == option) &&
                group->frame.contains(e.frame.center())) {
                host_.pointerDown(e.frame.center());
                host_.pointerUp(e.frame.center());
                return true;
            }
        }
        return false; // no such segment: click nothing rather than whatever sits in the middle
    }
    // Otherwise the control is clicked, and the click must leave a popup open before the option is
    // looked up.
    if (!click(control) || !host_.hasOpenPopup()) {
        return false;
    }
    // Menu items are tried before swatches, and a disabled match is passed over.
    for (const char* role : {"menuitem", "swatch"}) {
        if (auto entry = findWithRole(option, role); entry && entry->enabled) {
            host_.pointerDown(entry->frame.center());
            host_.pointerUp(entry->frame.center());
            return true;
        }
    }
    host_.keyDown(KeyEvent::key(KeyCode::escape)); // leave nothing open behind a failed choice
    return false;
}

bool TestDriver::drag(const std::string& label, double from, double to) {
    auto e = find(label);
    if (!e) {
        return false;
    }
    // `at(f)` maps a fraction of the width to a point on the frame's vertical middle: in a
    // 200-wide frame starting at x 10, 0.5 gives x 110.
    auto at = [&](double f) { return Point{e->frame.minX() + e->frame.width() * f, e->frame.midY()}; };
    host_.pointerDown(at(from));
    // Four moves follow the press: from 0.2 to 0.6 they land at 0.3, 0.4, 0.5 and 0.6, the last at
    // the release point.
    constexpr int steps = 4;
    for (int i = 1; i <= steps; ++i) {
        host_.pointerMoved(at(from + (to - from) * i / steps));
    }
    host_.pointerUp(at(to));
    return true;
}

bool TestDriver::type(const std::string& text) {
    bool used = true;
    for (std::size_t i = 0; i < text.size();) {
        // Each UTF-8 sequence goes as one typing event, "é" as its two bytes. The length is capped
        // at what remains, so a cut-off sequence at the end is sent as it is.
        const std::size_t n = std::min(sequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        // The call comes before `&& used`, so later characters are still sent after one is
        // refused.
        used = host_.keyDown(KeyEvent::typing(text.substr(i, n))) && used;
        i += n;
    }
    return used;
}

bool TestDriver::pressKey(std::uint16_t keyCode, std::uint64_t modifiers) {
    return host_.keyDown(KeyEvent::key(keyCode, modifiers));
}

std::optional<SemanticElement> TestDriver::focused() {
    // The first focused element in the order the host reports them.
    for (auto& e : elements()) {
        if (e.focused) {
            return e;
        }
    }
    return std::nullopt;
}

} // namespace platform::ui
