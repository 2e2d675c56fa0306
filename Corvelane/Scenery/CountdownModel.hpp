#pragma once

#include <functional>

namespace corvelane {

// The number the standby countdown shows. Whoever hosts a card sets `onChange` to redraw it.
class CountdownModel {
public:
    int value() const { return value_; }
    // Runs onChange only when the value really changes.
    void setValue(int value);

    std::function<void()> onChange;

private:
    int value_ = 3;
};

} // namespace corvelane
