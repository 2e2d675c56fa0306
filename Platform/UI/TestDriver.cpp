#include "Platform/UI/TestDriver.hpp"

namespace platform::ui {

std::optional<SemanticElement> TestDriver::find(const std::string& label) {
    std::optional<SemanticElement> other;
    for (auto& e : elements()) {
        if (e.label != label && e.text != label) {
            continue;
        }
        if (e.role == "button") {
            return e;
        }
        if (!other) {
            other = e;
        }
    }
    return other;
}

bool TestDriver::hover(const std::string& label) {
    auto e = find(label);
    if (!e) {
        return false;
    }
    host_.pointerMoved(e->frame.center());
    return true;
}

bool TestDriver::press(const std::string& label) {
    auto e = find(label);
    if (!e) {
        return false;
    }
    held_ = e->frame.center();
    host_.pointerDown(*held_);
    return true;
}

void TestDriver::release() {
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

} // namespace platform::ui
