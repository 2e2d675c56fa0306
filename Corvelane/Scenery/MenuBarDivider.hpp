#pragma once

#include <string_view>

namespace corvelane {

// What the overlay hub and the stage system need of the menu-bar divider; the menu bar's
// divider item provides it.
class MenuBarDivider {
public:
    virtual ~MenuBarDivider() = default;

    // Whether the divider item is in the menu bar.
    virtual bool hasDivider() const = 0;
    // Whether it is stretched so that the icons to its left leave the menu bar.
    virtual bool isCollapsed() const = 0;
    // Throws StageError::failed(dividerOffSentence) when there is no divider.
    virtual void setCollapsed(bool collapsed) = 0;
};

// Why the menu bar cannot be tidied while the divider is not installed.
inline constexpr std::string_view dividerOffSentence = "The menu bar divider is off";

} // namespace corvelane
