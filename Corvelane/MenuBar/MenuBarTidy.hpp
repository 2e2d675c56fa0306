#pragma once

#include "Corvelane/Scenery/MenuBarDivider.hpp"
#include "Platform/Screen/StatusBar.hpp"

#include <memory>

namespace corvelane {

// The optional divider item that hides the menu-bar icons to its left during a show: stretched to
// 10 000 points it pushes them out of the visible menu bar, at 14 points they come back. A click
// flips the tidy switch through the store. Never installed in a test run. Main thread only.
class MenuBarTidy : public MenuBarDivider, public std::enable_shared_from_this<MenuBarTidy> {
public:
    static constexpr double expandedLength = 10000;
    static constexpr double normalLength = 14;

    explicit MenuBarTidy(platform::screen::StatusBar& bar) : bar_(bar) {}
    MenuBarTidy(const MenuBarTidy&) = delete;
    MenuBarTidy& operator=(const MenuBarTidy&) = delete;

    // Adds the divider (on) or removes it (off), which also expands it.
    void setInstalled(bool on);
    // Throws StageError::failed("The menu bar divider is off") without a divider.
    void setCollapsed(bool collapsed) override;
    bool hasDivider() const override { return divider != nullptr; }
    bool isCollapsed() const override { return collapsed_; }
    // The divider's action: flips the tidy switch.
    void clicked();

    std::shared_ptr<platform::screen::StatusItem> divider;

private:
    platform::screen::StatusBar& bar_;
    bool collapsed_ = false;
};

} // namespace corvelane
