#pragma once

#include "Platform/UI/EditCommand.hpp"
#include "Platform/UI/KeyEvent.hpp"
#include "Platform/UI/Semantics.hpp"
#include "Platform/UI/View.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace platform::ui {

struct RenderNode;

enum class Key { returnKey, escape };

// Owns a root view: rebuilds, lays out, draws and hit-tests it; keeps per-view state by identity;
// runs an animation clock that the owner advances. Hosts (off-screen, windows) build on it.
class ViewHost {
public:
    explicit ViewHost(std::function<View()> root);
    virtual ~ViewHost();
    ViewHost(const ViewHost&) = delete;
    ViewHost& operator=(const ViewHost&) = delete;

    // What the root is offered: a width and no height gives the fitting size for that width.
    void setProposal(std::optional<double> width, std::optional<double> height);
    void setColorScheme(ColorScheme scheme);
    ColorScheme colorScheme() const;
    // Whether its window takes the keys (Environment::appearsActive); a host without a window does.
    void setAppearsActive(bool active);
    bool appearsActive() const;

    // Asks for a rebuild (after a change of the data the views read). Inside withAnimation, the
    // changes the rebuild sees animate along that animation.
    void invalidate();
    // Rebuilds when needed and lays out; returns the root's size.
    Size update();
    const RenderNode& tree();
    void draw(cairo_t* cr);

    // The animation clock, in seconds. Tests and snapshots step it; nothing sleeps.
    double now() const;
    void advance(double seconds);
    // Makes the clock follow `clock` (seconds, never going back) instead of being stepped: a live
    // window keeps to its screen's time, so what time drives (a scroller's fade) shows as it stands.
    void followClock(std::function<double()> clock);
    // Whether an animation is still moving (a window host then schedules another frame).
    bool isAnimating();
    // Runs every animation that ends to its end at once (for a still); repeating ones go on, and
    // the clock does not move.
    void completeTransitions();

    // Pointer in root coordinates. A press's click count is its place in a run of presses at one
    // spot, each soon after the last, as the window server counts them (2: a double-click).
    void pointerMoved(Point p);
    void pointerDown(Point p, int clickCount = 1);
    void pointerUp(Point p);
    void pointerExited();
    // Whether a press at `p` goes to a view that takes the mouse: a control (a button, toggle,
    // pop-up, text field, slider…), selectable text, or an open pop-up or menu. Elsewhere it lands
    // on the background (a window that moves by its background is dragged from there).
    bool takesMouseDown(Point p);
    // A secondary (right or control-) click: opens the context menu of the innermost view under
    // the point that has one. False when there is none.
    bool secondaryClick(Point p);
    // Scrolls the innermost scroll view under the pointer along its axis (positive: towards the
    // content's end). False when no scroll view there moves along that axis.
    bool scroll(Point p, double dx, double dy);
    // A key press as an app delivers it: an open pop-up or menu takes it; else local key monitors
    // see it first (one may consume it), then the views (viewsKeyDown). True when something used it.
    bool keyDown(const KeyEvent& event);
    bool keyDown(Key key); // Return or Escape without modifiers
    // The press as a window's content gets it from its app (which offered it to its key monitors
    // already, unless a menu is open here): an open pop-up or menu takes it (its keys; Escape closes it); the
    // Edit menu's keys (⌘Z, ⇧⌘Z, ⌘X, ⌘C, ⌘V, ⌘A) perform their command when it can act; Tab and shift-Tab
    // move the focus; then the focused view gets it; Return and Escape left over fire the enabled button
    // marked defaultAction or cancelAction.
    bool viewsKeyDown(const KeyEvent& event);
    // Its window left the screen (ordered out or closed): every view disappears (their onDisappear
    // runs) and their state goes; the next update builds the content afresh, as for a window shown anew.
    void windowOrderedOut();
    // Moves the keyboard focus to the next (1) or previous (-1) focusable view in tree order.
    bool moveFocus(int direction);
    // The identity of the view holding the keyboard focus.
    std::optional<std::string> focusedPath();
    bool hasOpenPopup();
    // Where Cut and Copy put text and Paste takes it from (a window's: the general pasteboard);
    // without one nothing is cut, copied or pasted.
    void setPasteboard(TextPasteboard pasteboard);
    // The Edit menu's commands on the focused text field (Copy also on selected text): whether one
    // can act now (a menu enables its item by it), and performing it; false when it cannot act.
    bool canPerform(EditCommand command);
    bool perform(EditCommand command);
    // The text selected in a view marked textSelection, if any.
    std::optional<std::string> selectedText();
    // Where the open floating layers sit, in root coordinates, topmost last (a window host opens
    // its pop-up windows there, draws the tree with renderContent and each layer, from
    // collectFloating, in its own window, with render caches of its own).
    std::vector<Rect> popupFrames();
    // Where open pop-ups and menus may go, in root coordinates, asked each time one is placed: a
    // window's gives its screen, so they reach past the window as a Mac's do. None (or no
    // function): inside the root's bounds.
    void setFloatingBounds(std::function<std::optional<Rect>()> bounds);
    // How long the pointer rests on a view before its help shows (the window server times it).
    static constexpr double tooltipDelay = 0.7;
    // The help text of the innermost view under `p` that has one.
    std::optional<std::string> helpAt(Point p);

    std::vector<SemanticElement> semantics();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::ui
