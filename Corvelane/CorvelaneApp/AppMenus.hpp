#pragma once

#include "Corvelane/CorvelaneApp/CorvelaneCommands.hpp"
#include "Corvelane/CorvelaneApp/PullDownMenu.hpp"
#include "Corvelane/Store/SettingsTab.hpp"

#include <functional>
#include <optional>

namespace corvelane {

// The menus the menu bar shows while the app is active (its settings window in front): the app
// menu, with the kit's "Check for Updates…" after About, the standard Edit menu for the key
// window's text fields, and the "Show" menu of the process's store. Their key equivalents work while the app
// is active. Main thread only.
class AppMenus {
public:
    struct Actions {
        std::function<void()> about;
        std::function<void(std::optional<SettingsTab>)> openSettings;
        std::function<void()> quit;
    };

    AppMenus(platform::screen::WindowServer& server, Actions actions);

    // Hands the menus to the menu bar.
    void install();

    CommandMenu appMenu() const;
    // Undo, Redo, Cut, Copy, Paste and Select All, each enabled when it can act in the key window.
    CommandMenu editMenu() const;
    CommandMenu showMenu() const;
    // Runs the enabled item whose key equivalent the press is; false when none is.
    bool performKeyEquivalent(const platform::ui::KeyEvent& event);

    PullDownMenu& pullDown() { return pullDown_; }

private:
    platform::screen::WindowServer& server_;
    Actions actions_;
    PullDownMenu pullDown_;
};

} // namespace corvelane
