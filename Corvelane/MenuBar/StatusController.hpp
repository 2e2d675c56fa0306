#pragma once

#include "Platform/Screen/Popover.hpp"
#include "Platform/Screen/StatusBar.hpp"
#include "Platform/Screen/WindowServer.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace corvelane {

class StageStore;

// The status item with its proscenium glyph and the dropdown under it: a click opens or closes the
// dropdown, an option-click starts or stops a show. Main thread only.
class StatusController : public std::enable_shared_from_this<StatusController> {
public:
    // `dropdown` is the dropdown's root view; `reduceMotion` tells whether the system asks for
    // less motion.
    StatusController(platform::screen::WindowServer& server, std::function<platform::ui::View()> dropdown,
                     std::function<bool()> reduceMotion);
    StatusController(const StatusController&) = delete;
    StatusController& operator=(const StatusController&) = delete;

    // Creates the item and the dropdown, once.
    void install(StageStore& store);
    // The glyph, the running time or countdown and the accessibility value, from the store.
    void update(StageStore& store);
    // Opens the dropdown under the item, or closes it.
    void toggle();
    // The item's action, on left and right mouse up.
    void clicked(const platform::screen::StatusItemEvent& event);

    std::shared_ptr<platform::screen::StatusItem> item;
    platform::screen::Popover popover;

private:
    platform::screen::WindowServer& server_;
    std::function<platform::ui::View()> dropdown_;
    std::function<bool()> reduceMotion_;
    // The glyph's (live, standby) as last drawn.
    std::optional<std::pair<bool, bool>> glyph_;
};

} // namespace corvelane
