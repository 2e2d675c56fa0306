#include "Corvelane/CorvelaneApp/AppWindow.hpp"

namespace corvelane {

using namespace platform::screen;

AppWindow::AppWindow(WindowServer& server, std::string title, double width, double height,
                     std::function<platform::ui::View()> content)
    : server_(server), title_(std::move(title)), width_(width), height_(height),
      content_(std::move(content)) {}

void AppWindow::show() {
    server_.activate();
    if (!window_) {
        window_ = std::make_shared<Window>(server_, Rect(0, 0, width_, std::max(height_, 1.0)),
                                           StyleMask::titled | StyleMask::closable);
        window_->setTitle(title_);
        window_->setReleasedWhenClosed(false);
        window_->setContentView(content_);
        double height = height_;
        if (height <= 0) {
            auto* host = window_->contentHost();
            host->setProposal(width_, std::nullopt);
            height = host->update().height;
        }
        if (const auto screen = server_.mainScreen()) {
            const Rect visible = screen->frame;
            window_->setFrame(Rect(visible.midX() - width_ / 2, visible.midY() - height / 2, width_,
                                   height + (window_->frame().height() - std::max(height_, 1.0))));
        }
    }
    window_->makeKeyAndOrderFront();
}

void AppWindow::contentChanged() {
    if (window_ && window_->isVisible()) {
        window_->setNeedsDisplay();
    }
}

} // namespace corvelane
