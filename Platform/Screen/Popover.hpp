#pragma once

#include "Platform/Screen/Window.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace platform::screen {

class WindowServer;

// NSPopover.Behavior.
enum class PopoverBehavior { applicationDefined, transient, semitransient };
// NSRectEdge, in AppKit's sense: minY is the lower edge, where a popover below its anchor opens.
enum class RectEdge { minX, minY, maxX, maxY };

// A popover (NSPopover): a bubble with an arrow that shows a view next to an anchor rectangle,
// in a window of its own above the menu bar. A transient popover closes when the user clicks
// outside it (a click on its anchor is left to the anchor's own action) and on an Escape that its
// content does not use.
class Popover {
public:
    static constexpr double arrowHeight = 10;

    explicit Popover(WindowServer& server);
    ~Popover();
    Popover(const Popover&) = delete;
    Popover& operator=(const Popover&) = delete;

    // The content (the hosting controller's view); the popover takes its fitting size unless a
    // content size is set.
    void setContentView(std::function<ui::View()> root);
    void setContentSize(std::optional<Size> size);
    PopoverBehavior behavior = PopoverBehavior::applicationDefined;
    bool animates = true;
    // popoverDidClose.
    std::function<void()> onDidClose;

    bool isShown() const;
    // show(relativeTo:of:preferredEdge:), the anchor in the displays' space. The bubble is
    // centred on the anchor and kept on its screen. Showing again moves it.
    void show(const Rect& anchor, RectEdge preferredEdge);
    // Sizes and places the bubble again after its content changed size.
    void contentDidChange();
    void performClose();
    void close();
    // The popover's window (for its key state, its content's host and tests).
    const std::shared_ptr<Window>& window() const { return window_; }

private:
    Size contentSizeNow();
    void place();

    WindowServer& server_;
    std::shared_ptr<Window> window_;
    std::function<ui::View()> content_;
    std::optional<Size> contentSize_;
    Rect anchor_;
    RectEdge edge_ = RectEdge::minY;
    double arrowX_ = 0; // where the arrow sits along the bubble's top or bottom edge
    std::optional<int> monitor_;
};

} // namespace platform::screen
