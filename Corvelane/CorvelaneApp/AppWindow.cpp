/*
 * Keeps one window that is made lazily on the first show(). It is built from the content function,
 * kept after closing, and either fitted to its content's height or centred on the main screen.
 * Later shows only restore its size. The screens observer, registered in the constructor and
 * removed in the destructor, also restores it, but only while the window is visible. Each show and
 * each content change reads the title function again.
 */
#include "Corvelane/CorvelaneApp/AppWindow.hpp"

namespace corvelane {

using namespace platform::screen;

AppWindow::AppWindow(WindowServer& server, std::function<std::string()> title, double width, double height,
                     std::function<platform::ui::View()> content, std::uint64_t styleMask)
    : server_(server), title_(std::move(title)), width_(width), height_(height), content_(std::move(content)),
      styleMask_(styleMask) {
    screensObserver_ = server_.addScreensObserver([this] {
        if (isVisible()) {
            takeItsSize();
        }
    });
}

AppWindow::~AppWindow() {
    server_.removeScreensObserver(screensObserver_);
}

void AppWindow::show() {
    server_.activate();
    if (!window_) {
        // With a height of 0 the frame starts 1 high, so it is never empty before
        // fitHeightToContent sets the real height.
        window_ = std::make_shared<Window>(server_, Rect(0, 0, width_, std::max(height_, 1.0)), styleMask_);
        window_->setReleasedWhenClosed(false);
        window_->setContentView(content_);
        if (height_ <= 0) {
            window_->fitHeightToContent(true);
        } else if (const auto screen = server_.mainScreen()) {
            const Size size = window_->frame().size;
            window_->setFrameOrigin(
                {screen->frame.midX() - size.width / 2, screen->frame.midY() - size.height / 2});
        }
    } else {
        takeItsSize();
    }
    updateTitle();
    window_->makeKeyAndOrderFront();
}

void AppWindow::takeItsSize() {
    if (height_ <= 0) {
        window_->fitHeightToContent(false);
    } else {
        window_->setContentSize({width_, height_});
    }
}

void AppWindow::contentChanged() {
    if (window_ && window_->isVisible()) {
        updateTitle();
        window_->setNeedsDisplay();
    }
}

void AppWindow::updateTitle() {
    if (auto title = title_(); title != window_->title()) {
        window_->setTitle(std::move(title));
    }
}

} // namespace corvelane
