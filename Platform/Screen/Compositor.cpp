/*
 * Draws one display from a copy of the host state. It first builds a back-to-front list of layers:
 * the desktop, the on-screen windows sorted by ordering level, and the Dock and menu bar slotted
 * in at their window levels. cull then gives each layer the device-pixel region that no opaque
 * layer in front of it covers. compose paints each layer clipped to that region, using a group for
 * translucent layers, and draws this process's pop-ups over everything last. render wraps compose
 * in a picture sized in pixels.
 */
#include "Platform/Screen/Compositor.hpp"

#include "Foundation/CHandle.hpp"
#include "Platform/Host/WindowServer.hpp"
#include "Platform/Host/Workspace.hpp"
#include "Platform/Screen/Appearance.hpp"
#include "Platform/Screen/Dock.hpp"
#include "Platform/Screen/MenuBar.hpp"
#include "Platform/Screen/ShortcutsWindow.hpp"
#include "Platform/Screen/WindowFrames.hpp"
#include "Platform/Screen/WindowServer.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <memory>

namespace platform::screen {

namespace {

using RegionPtr = base::CHandle<cairo_region_t, cairo_region_destroy>;

// One thing drawn on the display, in the display's own points.
struct Layer {
    // desktop, dock and menuBar are drawn by this file's helpers; the two window kinds differ in
    // who draws the content.
    enum class Kind { desktop, thisAppWindow, otherAppWindow, dock, menuBar };
    Kind kind = Kind::desktop;
    Rect frame;
    Rect bounds;              // what it may touch, its shadow included
    std::vector<Rect> opaque; // what it hides behind it
    std::shared_ptr<Window> window;
    std::string title;
    bool active = false;
    bool listsShortcuts = false; // the Shortcuts app's window
    double alpha = 1;
    // Device-pixel region still to paint, in the compositor's pixel grid; null until cull runs.
    RegionPtr visible;
};

// Smallest pixel rectangle containing r at scale s, rounding outward so no touched pixel is
// missed. For example, minX 10.4 and maxX 20.3 at scale 2 give floor(20.8) = 20 and ceil(40.6) =
// 41, so the width is 21.
cairo_rectangle_int_t outward(const Rect& r, double s) {
    const int x0 = static_cast<int>(std::floor(r.minX() * s)),
              y0 = static_cast<int>(std::floor(r.minY() * s));
    const int x1 = static_cast<int>(std::ceil(r.maxX() * s)), y1 = static_cast<int>(std::ceil(r.maxY() * s));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Largest pixel rectangle inside r, rounding inward so a partly covered edge pixel never counts as
// hidden. When r is thinner than a pixel, the width or height clamps to 0.
cairo_rectangle_int_t inward(const Rect& r, double s) {
    const int x0 = static_cast<int>(std::ceil(r.minX() * s)), y0 = static_cast<int>(std::ceil(r.minY() * s));
    const int x1 = static_cast<int>(std::floor(r.maxX() * s)),
              y1 = static_cast<int>(std::floor(r.maxY() * s));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Grows the frame by shadowReach on every side, so the shadow's pixels stay inside the layer's
// visible region.
Rect withShadow(const Rect& frame) {
    const double reach = WindowFrames::shadowReach;
    return frame.insetBy(-reach, -reach);
}

// Works out, front to back, which pixels of each layer nothing opaque in front of it hides.
void cull(std::vector<Layer>& layers, double scale) {
    // Pixels made opaque by the layers already walked, that is, the ones in front.
    RegionPtr covered(cairo_region_create());
    // Layers are stored back to front, so walking them in reverse visits the frontmost first.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        const auto bounds = outward(it->bounds, scale);
        it->visible.reset(cairo_region_create_rectangle(&bounds));
        // Subtracting before adding this layer's own opaque parts keeps a layer from hiding
        // itself.
        cairo_region_subtract(it->visible.get(), covered.get());
        for (const auto& part : it->opaque) {
            const auto solid = inward(part, scale);
            // inward returns zero-sized rectangles for slivers, and these are skipped.
            if (solid.width > 0 && solid.height > 0) {
                cairo_region_union_rectangle(covered.get(), &solid);
            }
        }
    }
}

} // namespace

void Compositor::compose(cairo_t* cr, const Screen& screen, const CompositionOptions& options) {
    // A copy: drawing reads the host again, which may reload its state meanwhile.
    const host::HostState state = server_.host().state();
    const ui::ColorScheme scheme = appearanceOf(state);
    const Rect display = screen.displayFrame;
    const Size size = display.size;
    const auto screens = server_.screens();
    // The first screen counts as primary; only there can the Dock appear.
    const bool primary = !screens.empty() && screens.front().displayFrame == display;
    // Host window bounds are in global display space; this shifts them to this display's top-left
    // origin.
    const auto local = [&](const Rect& r) { return r.offsetBy(-display.minX(), -display.minY()); };

    std::vector<const host::WindowRecord*> records;
    for (const auto& record : state.windows) {
        const auto* owner = record.ownerPID ? state.app(*record.ownerPID) : nullptr;
        // Drops windows that are off screen, have no bounds, lie on another display, or belong to
        // the Dock, which gets its own layer.
        if (!host::isOnScreen(state, record) || !record.bounds || !record.bounds->intersects(display) ||
            (owner && owner->bundleID == dockBundleID)) {
            continue;
        }
        records.push_back(&record);
    }
    // state.windows is front to back, as the loop below also assumes when it takes the first match
    // as frontmost.
    std::reverse(records.begin(), records.end()); // back to front
    // stable_sort keeps back-to-front order within a level, while higher levels move later, which
    // puts them in front.
    std::stable_sort(records.begin(), records.end(), [](const auto* a, const auto* b) {
        return host::orderingLevel(*a) < host::orderingLevel(*b);
    });
    // The front app's frontmost normal window is the active one.
    std::optional<std::int64_t> activeWindow;
    // The first match is taken because state.windows lists windows front to back.
    for (const auto& record : state.windows) {
        if (state.frontPID && record.ownerPID == state.frontPID && host::orderingLevel(record) == 0 &&
            host::isOnScreen(state, record)) {
            activeWindow = record.number;
            break;
        }
    }

    std::vector<Layer> layers;
    {
        Layer desktop;
        desktop.frame = desktop.bounds = Rect(0, 0, size.width, size.height);
        desktop.opaque = {desktop.frame};
        layers.push_back(std::move(desktop));
    }
    // On a secondary display, or with an autohiding Dock, the Dock counts as already added and is
    // never drawn.
    bool dockDone = !primary || dockAutohides(state);
    bool menuBarDone = false;
    // Adds the Dock and menu bar just before the first window above their level, so that window
    // covers them. The final call with the largest level adds any that no window outranked.
    const auto addChrome = [&](std::int64_t level) {
        if (!dockDone && level > WindowLevel::dock) {
            Layer dock;
            dock.kind = Layer::Kind::dock;
            // One point wider on each side than the platter, so the outline drawDock strokes there
            // stays inside the layer.
            dock.frame = dock.bounds = layoutDock(state, size).platter.insetBy(-1, -1);
            layers.push_back(std::move(dock));
            dockDone = true;
        }
        if (!menuBarDone && level > WindowLevel::mainMenu) {
            Layer bar;
            bar.kind = Layer::Kind::menuBar;
            bar.frame = bar.bounds = Rect(0, 0, size.width, StatusBar::thickness);
            layers.push_back(std::move(bar));
            menuBarDone = true;
        }
    };
    for (const auto* record : records) {
        addChrome(host::orderingLevel(*record));
        Layer layer;
        layer.frame = local(*record->bounds);
        layer.alpha = record->alpha.value_or(1);
        // A record of this process must map to a live Window; one that does not, or that capture
        // must hide, gets no layer.
        if (record->ownerPID == server_.owner().pid) {
            layer.window = server_.window(record->number);
            if (!layer.window || (options.forCapture && layer.window->sharingType() == SharingType::none)) {
                continue;
            }
            layer.kind = Layer::Kind::thisAppWindow;
            layer.bounds = layer.window->hasShadow() ? withShadow(layer.frame) : layer.frame;
            // A translucent or non-opaque window hides nothing. A titled one hides only the parts
            // opaqueParts returns.
            if (layer.window->isOpaque() && layer.alpha >= 1) {
                layer.opaque = layer.window->isTitled() ? WindowFrames::opaqueParts(layer.frame)
                                                        : std::vector<Rect>{layer.frame};
            }
        } else {
            layer.kind = Layer::Kind::otherAppWindow;
            layer.title = record->ownerName.value_or("");
            const auto* owner = record->ownerPID ? state.app(*record->ownerPID) : nullptr;
            layer.listsShortcuts = owner && owner->bundleID == host::shortcutsBundleID;
            layer.active = record->number == activeWindow;
            // Other apps' windows always reserve room for a shadow.
            layer.bounds = withShadow(layer.frame);
            if (layer.alpha >= 1) {
                layer.opaque = WindowFrames::opaqueParts(layer.frame);
            }
        }
        layers.push_back(std::move(layer));
    }
    // Adds the Dock and menu bar when no window's level was above theirs.
    addChrome(std::numeric_limits<std::int64_t>::max());

    const DockLayout dock = layoutDock(state, size);
    const MenuBarLayout menuBar = layoutMenuBar(server_, size.width, server_.menuBarClock());
    // Must run after every layer is in place, since each layer's region depends on all the layers
    // in front of it.
    cull(layers, options.scale);
    const auto paint = [&](const Layer& layer) {
        switch (layer.kind) {
        case Layer::Kind::desktop: {
            // The desktop surface is built at pixel size and the scale is undone, so it maps 1:1
            // onto device pixels. The caller's cairo_restore puts the scale back.
            const int w = static_cast<int>(std::ceil(size.width * options.scale));
            const int h = static_cast<int>(std::ceil(size.height * options.scale));
            // A screen with no display ID looks up display 0.
            const auto* entry = state.display(screen.displayID.value_or(0));
            cairo_surface_t* picture =
                desktop_.surface(entry ? entry->desktopPicture : std::nullopt, w, h, scheme);
            // The line below brings user space back to device pixels for the desktop picture.
            cairo_scale(cr, 1 / options.scale, 1 / options.scale);
            cairo_set_source_surface(cr, picture, 0, 0);
            cairo_paint(cr);
            break;
        }
        case Layer::Kind::otherAppWindow:
            WindowFrames::drawShadow(cr, layer.frame);
            WindowFrames::drawTitledFrame(cr, layer.frame, layer.title, layer.active, scheme);
            if (layer.listsShortcuts) {
                drawShortcutsContent(cr, layer.frame, state.shortcuts, scheme);
            }
            break;
        case Layer::Kind::thisAppWindow:
            // Windows draw in their own coordinates. The translation is undone by the
            // cairo_restore around each paint.
            cairo_translate(cr, layer.frame.minX(), layer.frame.minY());
            if (layer.window->hasShadow()) {
                layer.window->drawShadow(cr);
            }
            layer.window->draw(cr, scheme);
            break;
        case Layer::Kind::dock:
            drawDock(cr, dock, scheme);
            break;
        case Layer::Kind::menuBar:
            drawMenuBar(cr, menuBar, scheme);
            break;
        }
    };
    // A fully hidden layer has an empty region, so it is never painted. Any other layer is painted
    // once per rectangle of its region.
    for (const auto& layer : layers) {
        // One plain rectangle clip at a time: Cairo turns a clip of many rectangles under a
        // shaped drawing into a mask the size of the layer, on every drawing call.
        const int count = cairo_region_num_rectangles(layer.visible.get());
        for (int i = 0; i < count; ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(layer.visible.get(), i, &r);
            const double s = options.scale;
            cairo_save(cr);
            // The region is in pixels, so dividing by the scale brings it back to the points of
            // the current user space.
            cairo_rectangle(cr, r.x / s, r.y / s, r.width / s, r.height / s);
            cairo_clip(cr);
            // A group applies the alpha once to the whole layer rather than to each overlapping
            // drawing call.
            if (layer.alpha < 1) {
                cairo_push_group(cr);
            }
            paint(layer);
            if (layer.alpha < 1) {
                cairo_pop_group_to_source(cr);
                cairo_paint_with_alpha(cr, layer.alpha);
            }
            cairo_restore(cr);
        }
    }

    // Pop-up menus and lists opened in this process's windows float above everything.
    for (const auto& layer : layers) {
        // Only this process's windows have a Window. Their floating pop-ups draw even when the
        // window itself was culled.
        if (layer.window) {
            cairo_save(cr);
            cairo_translate(cr, layer.frame.minX(), layer.frame.minY());
            layer.window->drawFloating(cr);
            cairo_restore(cr);
        }
    }
}

media::Picture Compositor::render(const Screen& screen, const CompositionOptions& options) {
    // At least one pixel per side. For example, 1440 × 900 points at scale 2 gives 2880 × 1800.
    const int w = std::max(1, static_cast<int>(std::ceil(screen.displayFrame.width() * options.scale)));
    const int h = std::max(1, static_cast<int>(std::ceil(screen.displayFrame.height() * options.scale)));
    return media::Picture::drawn(w, h, [&](cairo_t* cr) {
        // Makes compose's user space the display's points.
        cairo_scale(cr, options.scale, options.scale);
        compose(cr, screen, options);
    });
}

} // namespace platform::screen
