#pragma once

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
    // Whether an animation is still moving (a window host then schedules another frame).
    bool isAnimating();

    // Pointer in root coordinates.
    void pointerMoved(Point p);
    void pointerDown(Point p);
    void pointerUp(Point p);
    void pointerExited();
    // Scrolls the innermost scroll view under the pointer along its axis (positive: towards the
    // content's end). False when no scroll view there moves along that axis.
    bool scroll(Point p, double dx, double dy);
    // Return fires the enabled button marked defaultAction, Escape the one marked cancelAction.
    bool keyDown(Key key);
    // The help text under the pointer once it has rested there for 0.7 s.
    std::optional<std::string> tooltip();

    std::vector<SemanticElement> semantics();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::ui
