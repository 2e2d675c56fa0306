#pragma once

#include "Corvelane/CorvelaneApp/AppMenus.hpp"
#include "Corvelane/CorvelaneApp/AppWindow.hpp"
#include "Corvelane/CorvelaneApp/Application.hpp"
#include "Corvelane/MenuBar/Hotkeys.hpp"
#include "Corvelane/MenuBar/MenuBarTidy.hpp"
#include "Corvelane/MenuBar/StatusController.hpp"
#include "Corvelane/RealStage/RealStageSystem.hpp"
#include "Corvelane/RealSystem/MacContext.hpp"
#include "Corvelane/Scenery/Scenery.hpp"
#include "Corvelane/Settings/SettingsServices.hpp"
#include "Platform/Host/Host.hpp"
#include "Platform/Runtime/DistributedNotificationCenter.hpp"
#include "Platform/Screen/HostWatcher.hpp"
#include "Platform/Screen/Presenter.hpp"
#include "Platform/Screen/ToolTipManager.hpp"
#include "Platform/Screen/WindowServer.hpp"

#include <memory>
#include <optional>
#include <string>

namespace corvelane {

// Everything the live app runs on, made once when the live store is first needed: the emulated
// Mac (its host state shared with other processes), this app's place on its screen, the overlays,
// the real stage system, the menu bar's items and hotkeys, the settings window, the app's menus,
// and the presenter when there is a display to show the screen on. Main thread only.
class LiveMac {
public:
    // `policy`: how this app appears in the workspace (the live app is a menu-bar app).
    LiveMac(Application& app, std::string bundleIdentifier, platform::host::ActivationPolicy policy);
    LiveMac(const LiveMac&) = delete;
    LiveMac& operator=(const LiveMac&) = delete;

    // Whether the system asks for reduced motion (the accessibility display setting).
    bool reduceMotion();
    // Activates the app and brings the settings window forward.
    void showSettingsWindow();

    Application& app;
    const std::string bundleIdentifier;
    const std::shared_ptr<platform::host::Host> host;
    MacContext mac;
    platform::screen::WindowServer server;
    // The help tags of this app's views and status items.
    platform::screen::ToolTipManager toolTips;
    const std::shared_ptr<MenuBarTidy> tidy;
    const std::shared_ptr<Scenery> scenery;
    const std::shared_ptr<RealStageSystem> system;
    const std::shared_ptr<StatusController> status;
    const std::shared_ptr<Hotkeys> hotkeys;
    SettingsServices settingsServices;
    AppWindow settings;
    AppWindow about;
    AppMenus menus;
    std::unique_ptr<platform::screen::Presenter> presenter;
    std::unique_ptr<platform::screen::HostWatcher> watcher;
    // Other processes' notifications that reach this one through its socket.
    platform::runtime::DistributedNotificationCenter notifications;
    // The Backdrop page's open panel while one may be open.
    std::shared_ptr<platform::screen::Window> openPanel;

private:
    // Nothing of this app runs on a sleeping Mac: its timers wait for the wake.
    void sleepWithTheMac();
    void startPresenter();
    void chooseImage(std::function<void(std::optional<std::string>)> done);
};

} // namespace corvelane
