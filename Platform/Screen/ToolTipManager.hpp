#pragma once

#include "Platform/Runtime/Scheduler.hpp"
#include "Platform/Screen/Window.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform::screen {

class WindowServer;

// Help tags (NSToolTipManager): once the pointer rests for ViewHost::tooltipDelay on a view of one
// of this app's windows that has help, or on one of its status items that has a tool tip, the
// text shows in a small tag under the pointer, in a window of its own at the pop-up menu level. A
// move off that view or item, a click, a key, or the view going away (its window closing) takes it
// down; after a click or a key it stays down until the pointer is over something else. Main
// thread only.
class ToolTipManager {
public:
    ToolTipManager(WindowServer& server, runtime::Scheduler& scheduler);
    ~ToolTipManager();
    ToolTipManager(const ToolTipManager&) = delete;
    ToolTipManager& operator=(const ToolTipManager&) = delete;

    // The tag's window while one shows.
    const std::shared_ptr<Window>& tagWindow() const { return tag_; }

private:
    // What has help under the pointer: a window's view or a status item, and the text.
    struct Tip {
        std::int64_t windowNumber = 0;
        std::int64_t itemID = 0;
        std::string text;
        friend bool operator==(const Tip&, const Tip&) = default;
    };

    std::optional<Tip> tipAt(Point location);
    void pointerMoved();
    // The pointer is over `tip` now; `moved` when it got there by moving (a rest starts again).
    void follow(std::optional<Tip> tip, bool moved);
    void recheck();
    void dismiss();
    void show();
    void hide();
    void cancel(std::optional<runtime::TimerId>& timer);

    WindowServer& server_;
    runtime::Scheduler& scheduler_;
    std::optional<Point> pointer_;
    std::optional<Tip> under_;
    bool dismissed_ = false;
    std::optional<runtime::TimerId> rest_;
    std::optional<runtime::TimerId> recheck_;
    std::shared_ptr<Window> tag_;
    int pointerToken_ = 0;
    int mouseDownToken_ = 0;
    int keyDownToken_ = 0;
    int damageToken_ = 0;
};

} // namespace platform::screen
