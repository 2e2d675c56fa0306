#pragma once

#include "Platform/UI/View.hpp"

namespace platform::ui {

struct ButtonStyleConfiguration {
    View label;
    bool isPressed = false;
};

// Draws a button's label in a look of its own. The body may read the environment
// (isEnabled, colour scheme, reduce motion) and keep hover state through a StatefulView.
class ButtonStyle {
public:
    virtual ~ButtonStyle() = default;
    virtual View makeBody(const ButtonStyleConfiguration& configuration) const = 0;
};

// The label as it is, with no chrome.
class PlainButtonStyle : public ButtonStyle {
public:
    View makeBody(const ButtonStyleConfiguration& configuration) const override;
};

// A small rounded push button: the look buttons get when no style is set.
class BorderedButtonStyle : public ButtonStyle {
public:
    View makeBody(const ButtonStyleConfiguration& configuration) const override;
};

// The same push button filled with the accent colour and white text: the look of a window's
// default button (the one Return presses).
class BorderedProminentButtonStyle : public ButtonStyle {
public:
    View makeBody(const ButtonStyleConfiguration& configuration) const override;
};

// A button: pressing inside and releasing inside runs `action`, unless disabled.
View Button(std::string title, std::function<void()> action);
View Button(std::function<void()> action, View label);

} // namespace platform::ui
