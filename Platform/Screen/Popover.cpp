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

ui::Shape arrow(bool up) {
    return ui::Shape([up](const Rect& r) {
        ui::Path p;
        if (up) {
            p.move({r.minX(), r.maxY()}).line({r.midX(), r.minY()}).line({r.maxX(), r.maxY()});
        } else {
            p.move({r.minX(), r.minY()}).line({r.midX(), r.maxY()}).line({r.maxX(), r.minY()});
        }
        return p.close();
    });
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
    if (window_->isVisible()) {
        window_->orderOut();
    }
}

void Popover::setContentView(std::function<ui::View()> root) {
    content_ = std::move(root);
    window_->setContentView([this] {
        const bool below = edge_ == RectEdge::minY;
        const ui::View pointer = ui::ShapeView(arrow(below))
                                     .fill(ui::SystemColor::windowBackground)
                                     .frame(ui::FrameLimits{.minWidth = arrowWidth,
                                                            .maxWidth = arrowWidth,
                                                            .minHeight = arrowHeight,
                                                            .maxHeight = arrowHeight})
                                     .offset(arrowX_ - window_->displayFrame().width() / 2, 0);
        const ui::View bubble =
            content_()
                .frame(ui::FrameLimits{.maxWidth = ui::infinity, .maxHeight = ui::infinity})
                .background(ui::RoundedRectangle(cornerRadius).fill(ui::SystemColor::windowBackground))
                .clipShape(ui::RoundedRectangleShape(cornerRadius, ui::CornerStyle::continuous));
        return below ? ui::VStack({.spacing = 0}, {pointer, bubble})
                     : ui::VStack({.spacing = 0}, {bubble, pointer});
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
    anchor_ = anchor;
    edge_ = preferredEdge == RectEdge::maxY ? RectEdge::maxY : RectEdge::minY;
    place();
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

void Popover::contentDidChange() {
    place();
    server_.setNeedsDisplay();
}

void Popover::place() {
    const Size content = contentSizeNow();
    const Size size{content.width, content.height + arrowHeight};
    Rect bounds(anchor_.midX() - size.width / 2, 0, size.width, size.height);
    bounds.origin.y = edge_ == RectEdge::minY ? anchor_.maxY() : anchor_.minY() - size.height;
    for (const auto& screen : server_.screens()) {
        if (screen.displayFrame.contains(anchor_.center())) {
            const Rect room = screen.displayFrame.insetBy(screenMargin, 0);
            bounds.origin.x =
                std::clamp(bounds.minX(), room.minX(), std::max(room.minX(), room.maxX() - size.width));
        }
    }
    arrowX_ = std::clamp(anchor_.midX() - bounds.minX(), cornerRadius + arrowWidth / 2,
                         std::max(cornerRadius + arrowWidth / 2, size.width - cornerRadius - arrowWidth / 2));
    window_->setFrame(flipped(bounds, server_.primaryHeight()));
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
    if (!window_->isVisible()) {
        return;
    }
    window_->orderOut();
    if (onDidClose) {
        onDidClose();
    }
}

} // namespace platform::screen
