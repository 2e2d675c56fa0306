#pragma once

#include "Platform/Host/Host.hpp"

#include <optional>
#include <string>
#include <vector>

namespace platform::host {

// The workspace: running applications, the front app, hiding, opening apps, desktop pictures.
class Workspace {
public:
    explicit Workspace(Host& host) : host_(host) {}

    // Every running application (terminated ones included until they are reaped), in order.
    std::vector<AppRecord> runningApplications();
    std::optional<AppRecord> runningApplication(std::int32_t pid);
    std::optional<AppRecord> frontmostApplication();
    // Asks the app to hide or unhide; false when it refused (its state is then unchanged). When
    // the active app hides, the next comes forward.
    bool setHidden(std::int32_t pid, bool hidden);
    // Opens the application at `path`; false when the workspace reports failure. The emulated
    // Mac opens two: the screen saver, and the Shortcuts app, which runs (once), comes to the
    // front and shows its window of the Mac's shortcuts.
    bool openApplication(const std::string& path);
    // The desktop picture of a display, absent when none is set.
    std::optional<std::string> desktopImagePath(std::uint32_t display);

private:
    void openShortcuts();

    Host& host_;
};

inline constexpr std::string_view screenSaverEnginePath =
    "/System/Library/CoreServices/ScreenSaverEngine.app";
inline constexpr std::string_view shortcutsAppPath = "/System/Applications/Shortcuts.app";
inline constexpr std::string_view shortcutsBundleID = "com.apple.shortcuts";

} // namespace platform::host
