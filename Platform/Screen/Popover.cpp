#include "Platform/Screen/Popover.hpp"

#include "Platform/Screen/WindowServer.hpp"
#include "Platform/UI/ControlLook.hpp"
#include "Platform/UI/Path.hpp"
#include "Platform/UI/Shape.hpp"

#include <algorithm>

namespace platform::screen {

namespace {

constexpr double cornerRadius = 10, arrowWidth = 20, screenMargin = 8;

// A popover's window: borderless, yet it takes the keyboard (its content has text fields).
class PopoverWindow : public Window {
public:
    PopoverWindow(WindowServer& server, Popover& popover)
        : Window(server, Rect(0, 0, 1, 1), StyleMask::borderless), popover_(popover) {}
    bool canBecomeKeyWindow() const override { return true; }
    bool canBecomeMainWindow() const override { return false; }
    // Escape closes a popover that closes by itself, unless its content gave Escape a use.
    bool cancelOperation() override {
        if (popover_.behavior == PopoverBehavior::applicationDefined) {
            return false;
        }
        popover_.performClose();
        return true;
    }

private:
    Popover& popover_;
};

// The bubble with its arrow as one outline in `r`, the window's bounds: what is filled behind the
// content and what casts the window's shadow. The arrow's base runs a point into the bubble and
// is wound the same way, so the two fill as one shape.
ui::Path outline(const Rect& r, bool arrowOnTop, double arrowX) {
    const Rect bubble(r.minX(), r.minY() + (arrowOnTop ? Popover::arrowHeight : 0), r.width(),
                      std::max(0.0, r.height() - Popover::arrowHeight));
    ui::Path p;
    p.addRoundedRect(bubble, cornerRadius, ui::CornerStyle::continuous);
    const double x = r.minX() + arrowX, half = arrowWidth / 2;
    if (arrowOnTop) {
        p.move({x - half, bubble.minY() + 1}).line({x, r.minY()}).line({x + half, bubble.minY() + 1});
    } else {
        p.move({x + half, bubble.maxY() - 1}).line({x, r.maxY()}).line({x - half, bubble.maxY() - 1});
    }
    return p.close();
}

} // namespace

Popover::Popover(WindowServer& server) : server_(server) {
    window_ = std::make_shared<PopoverWindow>(server_, *this);
    window_->setLevel(WindowLevel::popUpMenu);
    window_->setOpaque(false);
    window_->setHasShadow(true);
}

Popover::~Popover() {
    if (monitor_) {
        server_.events().removeMouseDownMonitor(*monitor_);
    }
    if (damageObserver_) {
        server_.removeDamageObserver(*damageObserver_);
    }
    if (window_->isVisible()) {
        window_->orderOut();
    }
}

void Popover::setContentView(std::function<ui::View()> root) {
    content_ = std::move(root);
    window_->setContentView([this] {
        const bool below = edge_ == RectEdge::minY;
        const double arrowX = arrowX_;
        const ui::Color fill = backgroundColor;
        return content_()
            .frame(ui::FrameLimits{.maxWidth = ui::infinity, .maxHeight = ui::infinity})
            .clipShape(ui::RoundedRectangleShape(cornerRadius, ui::CornerStyle::continuous))
            .padding(below ? ui::Edges::top : ui::Edges::bottom, arrowHeight)
            .background(ui::PathShape([below, arrowX](const Rect& r) {
                            return outline(r, below, arrowX);
                        }).fill(fill));
    });
    if (isShown()) {
        contentDidChange();
    }
}

void Popover::setContentSize(std::optional<Size> size) {
    contentSize_ = size;
    if (isShown()) {
        contentDidChange();
    }
}

bool Popover::isShown() const {
    return window_->isVisible();
}

Size Popover::contentSizeNow() {
    if (contentSize_) {
        return *contentSize_;
    }
    auto* host = window_->contentHost();
    if (!host) {
        return {};
    }
    host->setProposal(std::nullopt, std::nullopt); // nothing proposed: the fitting size
    const Size fitting = host->update();
    return {fitting.width, std::max(0.0, fitting.height - arrowHeight)};
}

void Popover::show(const Rect& anchor, RectEdge preferredEdge) {
    show([anchor] { return std::optional<Rect>(anchor); }, preferredEdge);
}

void Popover::show(PositioningView view, RectEdge preferredEdge) {
    view_ = std::move(view);
    if (const auto frame = view_()) {
        anchor_ = *frame;
    }
    edge_ = preferredEdge == RectEdge::maxY ? RectEdge::maxY : RectEdge::minY;
    place();
    if (!damageObserver_) {
        damageObserver_ = server_.addDamageObserver([this] { followView(); });
    }
    window_->orderFrontRegardless();
    window_->makeKeyWindow();
    if (behavior != PopoverBehavior::applicationDefined && !monitor_) {
        monitor_ = server_.events().addMouseDownMonitor([this](Point location) {
            if (!window_->displayFrame().contains(location) && !anchor_.contains(location)) {
                performClose();
            }
        });
    }
}

void Popover::followView() {
    if (!isShown() || !view_) {
        return;
    }
    const auto frame = view_();
    if (!frame) {
        close(); // its view left the screen: nothing is left to point at
        return;
    }
    if (*frame == anchor_ && server_.visibleFrame(anchor_) == room_) {
        return;
    }
    anchor_ = *frame;
    place();
}

void Popover::contentDidChange() {
    place();
    server_.setNeedsDisplay();
}

void Popover::place() {
    const Size content = contentSizeNow();
    Size size{content.width, content.height + arrowHeight};
    double left = anchor_.midX() - size.width / 2;
    // Whole on the anchor's screen, clear of its menu bar and Dock.
    room_ = server_.visibleFrame(anchor_);
    if (room_) {
        const Rect room = room_->insetBy(screenMargin, screenMargin);
        left = std::clamp(left, room.minX(), std::max(room.minX(), room.maxX() - size.width));
        // Taller than the screen has room for beside the anchor: the content gets what there is.
        const double reach =
            edge_ == RectEdge::minY ? room.maxY() - anchor_.maxY() : anchor_.minY() - room.minY();
        size.height = std::min(size.height, std::max(arrowHeight, reach));
    }
    const Rect bounds(left, edge_ == RectEdge::minY ? anchor_.maxY() : anchor_.minY() - size.height,
                      size.width, size.height);
    arrowX_ = std::clamp(anchor_.midX() - bounds.minX(), cornerRadius + arrowWidth / 2,
                         std::max(cornerRadius + arrowWidth / 2, size.width - cornerRadius - arrowWidth / 2));
    window_->setFrame(flipped(bounds, server_.primaryHeight()));
    window_->setShadowShape(outline(Rect(Point{}, size), edge_ == RectEdge::minY, arrowX_));
    if (auto* host = window_->contentHost()) {
        host->setProposal(size.width, size.height);
        host->invalidate(); // the arrow's side and place are read when the view is built
    }
}

void Popover::performClose() {
    close();
}

void Popover::close() {
    if (monitor_) {
        server_.events().removeMouseDownMonitor(*monitor_);
        monitor_.reset();
    }
    if (damageObserver_) {
        server_.removeDamageObserver(*damageObserver_);
        damageObserver_.reset();
    }
    if (!window_->isVisible()) {
        return;
    }
    window_->orderOut();
    if (onDidClose) {
        onDidClose();
    }
}

} // namespace platform::screen
