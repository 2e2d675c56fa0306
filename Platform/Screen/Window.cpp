/*
 * A window as the server keeps it. Its frame is stored as displayFrame_ in the displays' space and
 * flipped against the primary display's height whenever it crosses the frame API. The style mask
 * decides the chrome, the title bar's height, and whether the window can become key or main.
 * Content is either a ViewHost tree or a raw Cairo drawing callback, never both at once. Setters
 * change state first and then tell the server through place, updateRecord or setNeedsDisplay,
 * mostly only while the window is visible. Events from the server go to the content host when
 * there is one, and to the onMouseDown and onMouseUp callbacks otherwise.
 */
#include "Platform/Screen/Window.hpp"

#include "Platform/Host/Pasteboard.hpp"
#include "Platform/Screen/WindowFrames.hpp"
#include "Platform/Screen/WindowServer.hpp"
#include "Platform/UI/CairoDrawing.hpp"
#include "Platform/UI/Renderer.hpp"
#include "Platform/UI/Tree.hpp"
#include "Platform/UI/WindowFrame.hpp"

#include <cairo.h>

namespace platform::screen {

namespace {

constexpr double titleBarHeight = ui::WindowFrame::titleBarHeight;

} // namespace

Window::Window(WindowServer& server, Rect contentRect, std::uint64_t styleMask)
    : server_(server), number_(server.allocateWindowNumber()), styleMask_(styleMask) {
    // contentRect is a content rect in frame coordinates; frameSize adds any title bar before it
    // is flipped.
    displayFrame_ = flipped(Rect(contentRect.origin, frameSize(contentRect.size)), server_.primaryHeight());
}

Window::~Window() = default;

// A borderless window, such as a help tag, is neither titled nor resizable and so never takes the
// keys.
bool Window::canBecomeKeyWindow() const {
    return (styleMask_ & (StyleMask::titled | StyleMask::resizable)) != 0;
}

bool Window::canBecomeMainWindow() const {
    // A nonactivating panel can be key but never main.
    return canBecomeKeyWindow() && (styleMask_ & StyleMask::nonactivatingPanel) == 0;
}

void Window::setLevel(std::int32_t level) {
    if (level == level_) {
        return;
    }
    level_ = level;
    // A visible window is placed again so that its new level takes effect in the stacking at once.
    if (isVisible_) {
        server_.place(*this, host::WindowPlacement::front);
    }
}

Rect Window::frame() const {
    return flipped(displayFrame_, server_.primaryHeight());
}

void Window::setFrame(const Rect& frame, bool display) {
    Rect next = flipped(frame, server_.primaryHeight());
    // Only growth while visible goes through the server's constraint; shrinking, moving, or any
    // change while hidden is taken as given.
    if (isVisible_ && (next.width() > displayFrame_.width() || next.height() > displayFrame_.height())) {
        next = server_.constrained(*this, next);
    }
    if (next == displayFrame_) {
        return;
    }
    const bool resized = next.size != displayFrame_.size;
    displayFrame_ = next;
    // Only a change of size re-proposes to the content host; a plain move causes no new layout.
    if (resized) {
        contentSizeChanged();
    }
    if (isVisible_) {
        server_.updateRecord(*this);
    }
    if (display) {
        setNeedsDisplay();
    }
}

void Window::keepOnScreen() {
    const Rect kept = server_.constrained(*this, displayFrame_);
    if (kept != displayFrame_) {
        // The constrained rect is in display space, so it is flipped back because setFrame takes
        // frame coordinates.
        setFrame(flipped(kept, server_.primaryHeight()));
    }
}

void Window::setFrameOrigin(Point origin) {
    setFrame(Rect(origin, frame().size));
}

void Window::setContentSize(Size size) {
    const Rect current = frame();
    const Size next = frameSize(size);
    // Keeps the frame's maxY where it is and moves minY. For example, a frame at y 100 with height
    // 400 and a new height of 300 ends at y 200.
    setFrame(Rect(current.minX(), current.maxY() - next.height, next.width, next.height));
}

Size Window::frameSize(Size contentSize) const {
    // Full-size content draws under the title bar, so it adds no height.
    if (isTitled() && !hasFullSizeContent()) {
        contentSize.height += titleBarHeight;
    }
    return contentSize;
}

Rect Window::contentLayoutRect() const {
    const double top = isTitled() ? titleBarHeight : 0;
    // Measured from the window's top in its own display-space points; the height never goes below
    // zero.
    return Rect(0, top, displayFrame_.width(), std::max(0.0, displayFrame_.height() - top));
}

void Window::setTitle(std::string title) {
    title_ = std::move(title);
    if (contentHost_) {
        // The chrome's title is read from title_ when the host builds its tree, so the tree has to
        // be rebuilt.
        contentHost_->invalidate();
    }
    setNeedsDisplay();
}

void Window::setOpaque(bool opaque) {
    isOpaque_ = opaque;
    setNeedsDisplay();
}

void Window::setHasShadow(bool shadow) {
    hasShadow_ = shadow;
    setNeedsDisplay();
}

void Window::setShadowShape(std::optional<ui::Path> shape) {
    shadowShape_ = std::move(shape);
    setNeedsDisplay();
}

void Window::setBackgroundColor(ui::Color color) {
    backgroundColor_ = color;
    setNeedsDisplay();
}

void Window::setAlphaValue(double alpha) {
    // Out-of-range alpha is clamped, so 1.5 becomes 1 and -0.2 becomes 0.
    alphaValue_ = std::clamp(alpha, 0.0, 1.0);
    if (isVisible_) {
        server_.updateRecord(*this);
    }
    setNeedsDisplay();
}

void Window::setContentView(std::function<ui::View()> root) {
    // Clearing the drawing callback makes the host the window's only content.
    drawContent_ = nullptr;
    contentRoot_ = std::move(root);
    // A titled window draws its title bar as the kit's window chrome around the content.
    contentHost_ = std::make_unique<ui::ViewHost>([this] {
        if (!isTitled()) {
            return contentRoot_();
        }
        return ui::WindowChrome(
            ui::WindowFrame{.title = title_,
                            .fullSizeContent = hasFullSizeContent(),
                            .miniaturizable = (styleMask_ & StyleMask::miniaturizable) != 0,
                            .zoomable = (styleMask_ & StyleMask::resizable) != 0},
            contentRoot_());
    });
    // The host's clock follows the server's clock.
    contentHost_->followClock([&server = server_] { return server.now(); });
    // Its pop-ups and menus float above every window: they keep to the screen, not to the window.
    contentHost_->setFloatingBounds([this]() -> std::optional<Rect> {
        const auto area = server_.menuArea(displayFrame_);
        // The area is turned into window-local points; with no menu area the host gets no floating
        // bounds.
        return area ? std::optional(area->offsetBy(-displayFrame_.minX(), -displayFrame_.minY()))
                    : std::nullopt;
    });
    // Cut, Copy and Paste go through the general pasteboard, as anywhere on a Mac.
    contentHost_->setPasteboard({[&host = server_.host()] { return host::Pasteboard(host).string(); },
                                 [&host = server_.host()](const std::string& text) {
                                     host::Pasteboard pasteboard(host);
                                     // The contents are cleared first so that only the new string
                                     // stays on the pasteboard.
                                     pasteboard.clearContents();
                                     pasteboard.setString(text);
                                 }});
    // This gives the new host its first size proposal from the current frame.
    contentSizeChanged();
    setNeedsDisplay();
}

void Window::setContentDrawing(DrawCallback draw) {
    // With no host, mouse events fall through to onMouseDown and onMouseUp.
    contentHost_.reset();
    contentRoot_ = nullptr;
    drawContent_ = std::move(draw);
    setNeedsDisplay();
}

void Window::fitHeightToContent(bool centre) {
    if (!contentHost_) {
        return;
    }
    const Rect current = frame();
    // The width stays fixed while the height is free, so the host reports the height its content
    // needs.
    contentHost_->setProposal(current.width(), std::nullopt);
    const double height = contentHost_->update().height;
    Rect next(current.minX(), current.maxY() - height, current.width(), height);
    // With centre and a main screen, the window is centred on that screen; otherwise its maxY
    // stays put.
    if (const auto screen = server_.mainScreen(); centre && screen) {
        next = Rect(screen->frame.midX() - current.width() / 2, screen->frame.midY() - height / 2,
                    current.width(), height);
    }
    setFrame(next);
    // setFrame re-proposes only when the size changed, so without this line an unchanged height
    // would leave the open-height proposal in place.
    contentHost_->setProposal(displayFrame_.width(), displayFrame_.height());
}

void Window::setNeedsDisplay() {
    // The host is invalidated even while hidden; the server is asked to redraw only for a visible
    // window.
    if (contentHost_) {
        contentHost_->invalidate();
    }
    if (isVisible_) {
        server_.setNeedsDisplay();
    }
}

void Window::contentSizeChanged() {
    if (contentHost_) {
        contentHost_->setProposal(displayFrame_.width(), displayFrame_.height());
    }
}

void Window::orderFront() {
    // While the app is inactive, the window goes just below the app's front window at its level
    // instead of in front of it.
    if (!server_.isActive() && server_.frontAppWindowAtLevel(level_)) {
        server_.place(*this, host::WindowPlacement::below, server_.frontAppWindowAtLevel(level_));
        return;
    }
    server_.place(*this, host::WindowPlacement::front);
}

void Window::orderFrontRegardless() {
    server_.place(*this, host::WindowPlacement::front);
}

void Window::orderBack() {
    server_.place(*this, host::WindowPlacement::back);
}

void Window::order(OrderingMode mode, std::int64_t relativeTo) {
    if (mode == OrderingMode::out) {
        orderOut();
        return;
    }
    const bool above = mode == OrderingMode::above;
    // A relativeTo of zero means the front or back of the whole stack.
    if (relativeTo == 0) {
        server_.place(*this, above ? host::WindowPlacement::front : host::WindowPlacement::back);
        return;
    }
    server_.place(*this, above ? host::WindowPlacement::above : host::WindowPlacement::below, relativeTo);
}

void Window::orderOut() {
    server_.remove(*this);
    // Off the screen its views are gone, their state with them: shown again, the content starts afresh.
    if (contentHost_) {
        contentHost_->windowOrderedOut();
    }
}

void Window::makeKeyWindow() {
    server_.makeKey(*this);
}

void Window::makeKeyAndOrderFront() {
    orderFront();
    makeKeyWindow();
}

void Window::close() {
    // Kept alive until the end of the call: the server may hold the last reference.
    const auto keep = shared_from_this();
    if (onClose) {
        onClose();
    }
    orderOut();
}

void Window::performClose() {
    close();
}

bool Window::isKeyWindow() const {
    return server_.keyWindow().get() == this;
}

void Window::draw(cairo_t* cr, ui::ColorScheme scheme) {
    // Everything is clipped to the frame's size; the background is painted only when it is not
    // clear.
    const Size size = displayFrame_.size;
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, size.width, size.height);
    cairo_clip(cr);
    if (!backgroundColor_.isClear()) {
        const ui::RGBA fill = backgroundColor_.resolve(scheme);
        cairo_set_source_rgba(cr, fill.red, fill.green, fill.blue, fill.alpha);
        cairo_paint(cr);
    }
    if (contentHost_) {
        // The colour scheme and the active state are passed to the host only when they change.
        if (contentHost_->colorScheme() != scheme) {
            contentHost_->setColorScheme(scheme);
        }
        // Drawn as key only while the keys reach it: lit title-bar buttons, a focus ring.
        if (const bool active = server_.takesKeys(*this); contentHost_->appearsActive() != active) {
            contentHost_->setAppearsActive(active);
        }
        // The host is laid out before its tree is rendered.
        contentHost_->update();
        ui::renderContent(cr, contentHost_->tree(), caches_);
    } else if (drawContent_) {
        drawContent_(cr, size);
    }
    cairo_restore(cr);
}

void Window::drawShadow(cairo_t* cr) {
    if (!shadowShape_) {
        // Without a custom shape, the window gets the standard frame shadow around its whole rect.
        WindowFrames::drawShadow(cr, Rect(Point{}, displayFrame_.size));
        return;
    }
    // As dark at the outline as a frame's shadow, fading out within its reach.
    constexpr double sigma = WindowFrames::shadowReach / 3, strength = 2 * WindowFrames::shadowStrength;
    // The returned mask is this code's to destroy once it is used; a null mask draws no shadow.
    cairo_pattern_t* mask = caches_.shadows.pattern(*shadowShape_, {}, false, 0, sigma, ui::deviceScale(cr));
    if (!mask) {
        return;
    }
    cairo_set_source_rgba(cr, 0, 0, 0, strength);
    cairo_mask(cr, mask);
    cairo_pattern_destroy(mask);
}

void Window::drawFloating(cairo_t* cr) {
    if (!contentHost_) {
        return;
    }
    // The floating nodes are rendered in their own pass, apart from draw.
    std::vector<const ui::RenderNode*> floating;
    ui::collectFloating(contentHost_->tree(), floating);
    for (const auto* node : floating) {
        ui::renderContent(cr, *node, caches_);
    }
}

void Window::settleAnimations() {
    if (contentHost_) {
        contentHost_->completeTransitions();
    }
}

bool Window::isAnimating() {
    return contentHost_ && contentHost_->isAnimating();
}

void Window::mouseMoved(Point local) {
    if (contentHost_) {
        contentHost_->pointerMoved(local);
        server_.setNeedsDisplay();
    }
}

void Window::mouseExited() {
    if (contentHost_) {
        contentHost_->pointerExited();
        server_.setNeedsDisplay();
    }
}

void Window::mouseDown(const MouseEvent& event) {
    if (contentHost_) {
        // A right click becomes a secondary click; any other button goes in as a pointer-down with
        // its click count.
        if (event.button == MouseButton::right) {
            contentHost_->secondaryClick(event.location);
        } else {
            contentHost_->pointerDown(event.location, event.clickCount);
        }
        server_.setNeedsDisplay();
    } else if (onMouseDown) {
        onMouseDown(event);
    }
}

bool Window::takesMouseDown(Point local) {
    return contentHost_ ? contentHost_->takesMouseDown(local) : onMouseDown != nullptr;
}

void Window::mouseUp(const MouseEvent& event) {
    if (contentHost_) {
        // Only the left button ends a press in the host, but every mouse-up asks for a redraw.
        if (event.button == MouseButton::left) {
            contentHost_->pointerUp(event.location);
        }
        server_.setNeedsDisplay();
    } else if (onMouseUp) {
        onMouseUp(event);
    }
}

bool Window::keyDown(const ui::KeyEvent& event) {
    if (contentHost_) {
        // The views see the key first; only keys they leave unused reach the window's shortcuts.
        const bool used = contentHost_->viewsKeyDown(event);
        server_.setNeedsDisplay();
        if (used) {
            return true;
        }
    }
    namespace Flags = ui::ModifierFlags;
    // Only these four modifiers count, so other flags such as caps lock do not block a shortcut.
    // ⌘⇧W, for example, holds command and shift and does not close the window.
    const std::uint64_t held =
        event.modifierFlags & (Flags::command | Flags::control | Flags::option | Flags::shift);
    if (event.keyCode == ui::KeyCode::w && held == Flags::command &&
        (styleMask_ & StyleMask::closable) != 0) {
        performClose();
        return true;
    }
    // Escape with no modifier goes to cancelOperation, and the key is used only when that reports
    // it was.
    return event.keyCode == ui::KeyCode::escape && held == 0 && cancelOperation();
}

bool Window::validateEditCommand(ui::EditCommand command) {
    return contentHost_ && contentHost_->canPerform(command);
}

bool Window::performEditCommand(ui::EditCommand command) {
    if (!contentHost_ || !contentHost_->perform(command)) {
        return false;
    }
    server_.setNeedsDisplay();
    return true;
}

void Window::scrollWheel(Point local, double dx, double dy) {
    if (contentHost_ && contentHost_->scroll(local, dx, dy)) {
        server_.setNeedsDisplay();
    }
}

Rect Window::closeButtonRect() const {
    // The kit's chrome puts the first light 8 pt in, centred in the title bar, 12 pt across.
    return isTitled() ? Rect(8, (titleBarHeight - 12) / 2, 12, 12) : Rect();
}

} // namespace platform::screen
