#pragma once

#include "Platform/Screen/WindowServer.hpp"
#include "Platform/UI/ControlLook.hpp"
#include "Platform/UI/KeyMonitor.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace corvelane {

// A menu pulled down from a title of the menu bar: a panel of rows under the title, lined up with
// it and moved only to stay on screen, that closes when a row is chosen, when the title is clicked
// again, when the user clicks elsewhere or on Escape. It opens with nothing highlighted; the keys
// of an open menu move the highlight and choose (menuKeyDown). While it is open the app's windows
// get no keys. Main thread only.
class PullDownMenu {
public:
    explicit PullDownMenu(platform::screen::WindowServer& server);
    ~PullDownMenu();
    PullDownMenu(const PullDownMenu&) = delete;
    PullDownMenu& operator=(const PullDownMenu&) = delete;

    // Opens `items` under `title` (the title's frame in the displays' space), or closes the menu
    // when it is open under that title already.
    void toggle(const platform::screen::Rect& title, std::vector<platform::ui::MenuItem> items);
    void close();
    bool isOpen() const;
    const std::shared_ptr<platform::screen::Window>& window() const { return window_; }

private:
    platform::ui::MenuHighlight highlight();

    platform::screen::WindowServer& server_;
    std::shared_ptr<platform::screen::Window> window_;
    std::vector<platform::ui::MenuItem> items_;
    std::optional<std::size_t> highlighted_;
    platform::screen::Rect title_;
    std::optional<int> monitor_;
    std::optional<platform::ui::KeyMonitorToken> keyMonitor_;
};

} // namespace corvelane
