#pragma once

#include "Corvelane/CorvelaneApp/LiveMac.hpp"
#include "Corvelane/Store/ChangeSignal.hpp"
#include "Corvelane/Store/LiveServices.hpp"
#include "Platform/Runtime/Bundle.hpp"
#include "Platform/Runtime/XdgPaths.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvelane {

// What the live store uses of the app around it, over the live Mac: the overlays, the window list
// and front-app tracker, the status item, the divider, the hotkeys, the login item, the shortcut
// list, reduced motion and the system events (wake, screen changes and other apps' cues). Main
// thread only.
class LiveMacServices : public LiveServices {
public:
    LiveMacServices(LiveMac& live, platform::runtime::Bundle bundle, platform::runtime::XdgPaths paths);

    std::optional<std::string> bundleIdentifier() override;
    bool runsFromAppBundle() override;

    void setSceneryCallbacks(SceneryCallbacks callbacks) override;
    bool backdropIsUp() override;
    void hideBackdrop() override;
    void showBackdrop() override;
    void orderBackdropBehindFront() override;
    void showCountdown(std::int64_t seconds) override;
    void hideCountdown() override;
    void screensChanged() override;

    CaptureSnapshot windowSnapshot(const DetectionOptions& options) override;
    void startFrontTracker(std::function<void()> onChange) override;

    void installStatusItem(StageStore& store) override;
    void updateStatusItem(StageStore& store) override;
    void closeDropdown() override;
    void showSettingsWindow() override;
    void terminate() override;

    void setDividerInstalled(bool installed) override;
    std::vector<std::uint32_t> registerHotkeys(std::vector<HotkeyEntry> entries) override;
    std::optional<std::string> setLoginItem(bool enabled) override;
    void relistShortcuts() override;
    bool reduceMotion() override;
    void observe(SystemEvents events) override;

private:
    void watchScreens();

    LiveMac& live_;
    platform::runtime::Bundle bundle_;
    platform::runtime::XdgPaths paths_;
    SystemEvents events_;
    std::optional<ChangeSignal::Subscription> redraws_;
    bool redrawPosted_ = false;
    // Tells a posted redraw whether these services still exist.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace corvelane
