#pragma once

#include "Platform/Screen/Screen.hpp"
#include "Platform/Screen/WindowLevel.hpp"
#include "Platform/UI/Color.hpp"
#include "Platform/UI/RenderCaches.hpp"
#include "Platform/UI/View.hpp"
#include "Platform/UI/ViewHost.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

typedef struct _cairo cairo_t;

namespace platform::screen {

class WindowServer;

enum class MouseButton { left, right };

// A click as a window's drawn content sees it: where (window coordinates, top-left origin, in
// points), which button, the modifier flags held (ui::ModifierFlags) and its click count
// (NSEvent.clickCount: 2 for the second press of a double-click).
struct MouseEvent {
    Point location;
    MouseButton button = MouseButton::left;
    std::uint64_t modifierFlags = 0;
    int clickCount = 1;
};

// A window of this process on the emulated screen (NSWindow, and NSPanel through its style mask).
// Frames are in AppKit's space (see flipped()); the window server keeps the displays' space.
// Its content is a view tree of the kit or a draw callback. Main thread only.
class Window : public std::enable_shared_from_this<Window> {
public:
    using DrawCallback = std::function<void(cairo_t* cr, Size size)>;

    // NSWindow(contentRect:styleMask:backing:defer:): the content rectangle in AppKit's space; a
    // titled window's frame adds the title bar above it. Takes a window number at once.
    Window(WindowServer& server, Rect contentRect, std::uint64_t styleMask);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // A titled (or resizable) window can become key and main; a panel never becomes main.
    virtual bool canBecomeKeyWindow() const;
    virtual bool canBecomeMainWindow() const;

    std::int64_t windowNumber() const { return number_; }
    std::uint64_t styleMask() const { return styleMask_; }
    bool isTitled() const { return (styleMask_ & StyleMask::titled) != 0; }
    // The content fills the whole window, under a transparent title bar without its title.
    bool hasFullSizeContent() const { return (styleMask_ & StyleMask::fullSizeContentView) != 0; }

    std::int32_t level() const { return level_; }
    // A window on screen moves to the front of its new level.
    void setLevel(std::int32_t level);

    Rect frame() const;
    // A titled window on screen that grows is kept on its screen's visible frame: its title bar
    // below the menu bar, its foot moved up onto the screen where it fits, cut to the screen's
    // height where it does not (its content then has that height to scroll in).
    void setFrame(const Rect& frame, bool display = true);
    void setFrameOrigin(Point origin);
    // NSWindow.setContentSize(_:): the window takes that content size (its title bar added),
    // keeping its top-left corner; growing on screen, it is kept on its screen as setFrame keeps it.
    void setContentSize(Size size);
    // The frame in the displays' space, as the window list and the compositor see it.
    const Rect& displayFrame() const { return displayFrame_; }
    // Where the content sits inside the window (below a title bar), top-left origin.
    Rect contentLayoutRect() const;

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    std::uint64_t collectionBehavior() const { return collectionBehavior_; }
    void setCollectionBehavior(std::uint64_t behavior) { collectionBehavior_ = behavior; }
    // A window that ignores mouse events lets clicks through to whatever lies below it.
    bool ignoresMouseEvents() const { return ignoresMouseEvents_; }
    void setIgnoresMouseEvents(bool ignores) { ignoresMouseEvents_ = ignores; }
    // none: screen sharing and recording (and screenshots) leave the window out.
    SharingType sharingType() const { return sharingType_; }
    void setSharingType(SharingType type) { sharingType_ = type; }
    bool isOpaque() const { return isOpaque_; }
    void setOpaque(bool opaque);
    bool hasShadow() const { return hasShadow_; }
    void setHasShadow(bool shadow);
    // The outline its shadow follows, in window coordinates: a window that is not opaque and
    // draws a shape of its own (a popover's bubble with its arrow) says which. None: the frame.
    void setShadowShape(std::optional<ui::Path> shape);
    const ui::Color& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(ui::Color color);
    double alphaValue() const { return alphaValue_; }
    void setAlphaValue(double alpha);
    bool isMovable() const { return isMovable_; }
    void setMovable(bool movable) { isMovable_ = movable; }
    // A movable window that moves by its background is dragged from anywhere a press lands on no
    // control (takesMouseDown), as by its title bar.
    bool isMovableByWindowBackground() const { return isMovableByWindowBackground_; }
    void setMovableByWindowBackground(bool movable) { isMovableByWindowBackground_ = movable; }
    bool hidesOnDeactivate() const { return hidesOnDeactivate_; }
    void setHidesOnDeactivate(bool hides) { hidesOnDeactivate_ = hides; }
    bool isReleasedWhenClosed() const { return isReleasedWhenClosed_; }
    void setReleasedWhenClosed(bool released) { isReleasedWhenClosed_ = released; }

    // The content: a view tree laid out at the content size, or a callback that draws it. Setting
    // one drops the other.
    void setContentView(std::function<ui::View()> root);
    void setContentDrawing(DrawCallback draw);
    // The host of the view content (absent for drawn content), for its state and for tests.
    ui::ViewHost* contentHost() { return contentHost_.get(); }
    // Makes a window with a view content as tall as that content (its title bar included) at the
    // window's width: keeping its top edge, or centred on the main screen; no taller than its
    // screen lets it be once it is on screen.
    void fitHeightToContent(bool centre);
    // Asks for a redraw; a view content is rebuilt first.
    void setNeedsDisplay();
    // Clicks on drawn content (a view content handles its own).
    std::function<void(const MouseEvent&)> onMouseDown;
    std::function<void(const MouseEvent&)> onMouseUp;
    // windowWillClose: run by close() while the window is still on screen.
    std::function<void()> onClose;

    // Ordering. orderFront() keeps an inactive app's window behind the active app's windows of the
    // same level; orderFrontRegardless() does not. Relative to window number 0, above is the front
    // and below the back of the level.
    void orderFront();
    void orderFrontRegardless();
    void orderBack();
    void order(OrderingMode mode, std::int64_t relativeTo);
    void orderOut();
    void makeKeyWindow();
    void makeKeyAndOrderFront();
    // Orders the window out and tells onClose; a window not released when closed can come back.
    void close();
    // The close button: close(), as the user would.
    void performClose();
    bool isVisible() const { return isVisible_; }
    // This app's key window, whether or not the app is active (WindowServer::takesKeys says that).
    bool isKeyWindow() const;

    // The window server's side: draws the window (without its view content's floating layers) in
    // window coordinates and passes clicks and keys to its content, whose animations follow the
    // screen's clock.
    void draw(cairo_t* cr, ui::ColorScheme scheme);
    // Its shadow, around its shape or its frame, reaching at most WindowFrames::shadowReach past it.
    void drawShadow(cairo_t* cr);
    // The pop-ups and menus open in its view content, which float above every window.
    void drawFloating(cairo_t* cr);
    bool isAnimating();
    // Rebuilds what changed and runs its transitions to their end; what the clock alone moves (a
    // scroller's fade) stays as it stands now.
    void settleAnimations();
    void mouseMoved(Point local);
    void mouseExited();
    void mouseDown(const MouseEvent& event);
    void mouseUp(const MouseEvent& event);
    // Whether a press at `local` goes to the content: a control of a view content (a button, a
    // text field, a slider…, or an open pop-up), or drawn content that handles clicks.
    bool takesMouseDown(Point local);
    // A key for this window, once the app's key monitors and menus have let it by: its content
    // first; left over, ⌘W closes a window with a close button (as File › Close does) and Escape
    // goes to cancelOperation. True when something used it.
    bool keyDown(const ui::KeyEvent& event);
    // The Edit menu's commands, for the focused text field of its content (Copy also for selected
    // text): whether one can act now, and performing it (true when it did).
    bool validateEditCommand(ui::EditCommand command);
    bool performEditCommand(ui::EditCommand command);
    // Escape that nothing in the content used: nothing by default.
    virtual bool cancelOperation() { return false; }
    // Scrolls the content's scroll view under the point (positive: towards its end).
    void scrollWheel(Point local, double dx, double dy);
    // The close light of a titled window, in window coordinates.
    Rect closeButtonRect() const;

private:
    friend class WindowServer;

    void contentSizeChanged();
    // The frame size of content this size: a titled window adds its title bar, unless the content
    // runs under it.
    Size frameSize(Size contentSize) const;
    // Moves a titled window onto its screen's visible frame (WindowServer::constrained).
    void keepOnScreen();

    WindowServer& server_;
    std::int64_t number_ = 0;
    std::uint64_t styleMask_;
    std::int32_t level_ = WindowLevel::normal;
    Rect displayFrame_;
    std::string title_;
    std::uint64_t collectionBehavior_ = 0;
    bool ignoresMouseEvents_ = false;
    SharingType sharingType_ = SharingType::readOnly;
    bool isOpaque_ = true;
    bool hasShadow_ = true;
    std::optional<ui::Path> shadowShape_;
    ui::Color backgroundColor_;
    double alphaValue_ = 1;
    bool isMovable_ = true;
    bool isMovableByWindowBackground_ = false;
    bool hidesOnDeactivate_ = false;
    bool isReleasedWhenClosed_ = true;
    bool isVisible_ = false;

    std::function<ui::View()> contentRoot_;
    std::unique_ptr<ui::ViewHost> contentHost_;
    ui::RenderCaches caches_;
    DrawCallback drawContent_;
};

} // namespace platform::screen
