#pragma once

// The system's control colours and the chrome the kit's controls share (bezels, chevrons,
// menu panels), light and dark.

#include "Platform/UI/MenuKeys.hpp"
#include "Platform/UI/View.hpp"

#include <functional>
#include <string>
#include <vector>

namespace platform::ui {

namespace SystemColor {
extern const Color accent;           // the blue control accent
extern const Color windowBackground; // a window's standard background
extern const Color separator;
extern const Color tertiaryLabel;
extern const Color textBackground; // inside text fields
extern const Color toolbar;        // title bars and the tab bar under them
extern const Color selectedTextBackground;
extern const Color unemphasizedSelectedTextBackground; // a selection in a window without the keys
} // namespace SystemColor

// One entry of a pop-up menu, a menu button's list or a picker's pop-up.
struct MenuItem {
    enum class Kind { action, section, divider };
    Kind kind = Kind::action;
    std::string title;
    std::function<void()> action;
    bool enabled = true;
    bool checked = false;
    // The key equivalent's text ("⌥⌘S"), shown at the row's end; empty for none.
    std::string keyEquivalent;

    static MenuItem button(std::string title, std::function<void()> action, bool enabled = true,
                           std::string keyEquivalent = {}) {
        return {Kind::action, std::move(title), std::move(action), enabled, false, std::move(keyEquivalent)};
    }
    // A caption over the entries that follow it.
    static MenuItem section(std::string title) {
        return {Kind::section, std::move(title), nullptr, true, false, {}};
    }
    static MenuItem divider() { return {Kind::divider, {}, nullptr, true, false, {}}; }
};

namespace look {
// A push-button bezel: raised face, hairline border, a soft shadow.
View bezel(View label, double radius, bool pressed);
// The small up-and-down chevrons of a pop-up button and a menu button's single chevron.
View popUpIndicator();
View pullDownChevron(ShapeStyle style);
// The floating panel of an open menu: its rows, each running its action after `close`. The
// highlighted row shows in the selected-item colour; resting the pointer on a row highlights it.
View menuPanel(const std::vector<MenuItem>& items, std::function<void()> close, bool checkColumn,
               MenuHighlight highlight);
// A floating panel (menus, swatch choices): rounded, bordered, with a drop shadow.
View floatingPanel(View content);
// Draws the focus ring around a shape when `focused`.
View focusRing(View content, Shape shape, bool focused);
// The faded look of a disabled control.
double enabledOpacity(bool enabled);
// A number for a control's accessibility value: at most three decimals, no trailing zeros.
std::string formatNumber(double value);
} // namespace look

} // namespace platform::ui
