#pragma once

#include "OstrelKit/Ostrel/WindowHost.hpp"
#include "Platform/Runtime/Scheduler.hpp"
#include "Platform/Screen/WindowServer.hpp"

namespace ostrel {

// The kit's windows on the emulated screen: the update window drawn from its updater, in a
// titled, closable, floating window whose content fills it under a hidden title bar, moved by
// dragging anywhere on its background, centred on the main screen, kept when closed, and as tall
// as its content after every change of the updater. Main thread only.
class ScreenWindowFactory : public WindowFactory {
public:
    // `scheduler`: where a new height is worked out after the updater has changed.
    ScreenWindowFactory(platform::screen::WindowServer& server, platform::runtime::Scheduler& scheduler);

    // Content that is not an update window's (or whose updater is gone) makes no window.
    std::shared_ptr<HostedWindow> makeWindow(const WindowRequest& request, std::any content) override;

private:
    platform::screen::WindowServer& server_;
    platform::runtime::Scheduler& scheduler_;
};

} // namespace ostrel
