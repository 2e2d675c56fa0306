#pragma once

#include "Corvelane/Scenery/MenuBarDivider.hpp"
#include "Platform/Screen/StatusBar.hpp"

#include <functional>
#include <memory>

namespace corvelane {

// The optional divider item that hides the menu-bar icons to its left during a show: stretched to
// 10 000 points it pushes them out of the visible menu bar, at 14 points they come back. A click
// flips the tidy switch through the store. Never installed in a test run. Main thread only.
class MenuBarTidy : public MenuBarDivider, public std::enable_shared_from_this<MenuBarTidy> {
public:
    static constexpr double expandedLength = 10000;
    static constexpr double normalLength = 14;

    // `glyph` gives the app's own status item, which the divider never hides: it is the way back
    // to the hidden icons.
    MenuBarTidy(platform::screen::StatusBar& bar,
                std::function<std::shared_ptr<platform::screen::StatusItem>()> glyph)
        : bar_(bar), glyph_(std::move(glyph)) {}
    MenuBarTidy(const MenuBarTidy&) = delete;
    MenuBarTidy& operator=(const MenuBarTidy&) = delete;

    // Adds the divider (on) or removes it (off), which also expands it.
    void setInstalled(bool on);
    // Collapsing first puts the glyph right of the divider when the user placed it left of it.
    // Throws StageError::failed("The menu bar divider is off") without a divider.
    void setCollapsed(bool collapsed) override;
    bool hasDivider() const override { return divider != nullptr; }
    bool isCollapsed() const override { return collapsed_; }
    // The divider's action: flips the tidy switch.
    void clicked();

    std::shared_ptr<platform::screen::StatusItem> divider;

private:
    platform::screen::StatusBar& bar_;
    std::function<std::shared_ptr<platform::screen::StatusItem>()> glyph_;
    bool collapsed_ = false;
};

} // namespace corvelane
