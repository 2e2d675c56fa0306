#pragma once

#include "Platform/Screen/Window.hpp"
#include "Platform/UI/Color.hpp"
#include "Platform/UI/ControlLook.hpp"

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

    // Where the view a popover is shown relative to is now, in the displays' space; absent while
    // it is not on screen.
    using PositioningView = std::function<std::optional<Rect>()>;

    explicit Popover(WindowServer& server);
    ~Popover();
    Popover(const Popover&) = delete;
    Popover& operator=(const Popover&) = delete;

    // The content (the hosting controller's view); the popover takes its fitting size unless a
    // content size is set.
    void setContentView(std::function<ui::View()> root);
    void setContentSize(std::optional<Size> size);
    PopoverBehavior behavior = PopoverBehavior::applicationDefined;
    // What the bubble and its arrow are filled with behind the content: a content that fills
    // itself names its colour here, so the arrow reads as part of it.
    ui::Color backgroundColor = ui::SystemColor::windowBackground;
    bool animates = true;
    // popoverDidClose.
    std::function<void()> onDidClose;

    bool isShown() const;
    // show(relativeTo:of:preferredEdge:). The bubble is centred on the view's frame and kept whole
    // on its screen's visible frame: one taller than the room between the view and that frame's
    // edge is cut to that room, its content offered only that height (a scroll view in it takes up
    // the rest). While shown it moves with the view whenever that frame or the screen changes (an
    // item that grows or shrinks in the menu bar, a new display mode), and closes once the view
    // leaves the screen (an item the menu bar has no room for). Showing again moves it.
    void show(PositioningView view, RectEdge preferredEdge);
    // The same beside a rectangle that stays where it is, in the displays' space.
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
    // Follows the positioning view after anything on screen changed.
    void followView();

    WindowServer& server_;
    std::shared_ptr<Window> window_;
    std::function<ui::View()> content_;
    std::optional<Size> contentSize_;
    PositioningView view_;
    Rect anchor_;
    // The visible frame the bubble was last kept in.
    std::optional<Rect> room_;
    RectEdge edge_ = RectEdge::minY;
    double arrowX_ = 0; // where the arrow sits along the bubble's top or bottom edge
    std::optional<int> monitor_;
    std::optional<int> damageObserver_;
};

} // namespace platform::screen
