#include "OstrelKit/UpdateUI/ScreenWindowFactory.hpp"

#include "OstrelKit/Ostrel/Ostrel.hpp"
#include "OstrelKit/UpdateUI/UpdateView.hpp"

namespace ostrel {

using namespace platform::screen;

namespace {

class ScreenWindow : public HostedWindow {
public:
    ScreenWindow(WindowServer& server, std::shared_ptr<Window> window)
        : server_(server), window_(std::move(window)) {}

    bool isVisible() const override { return window_->isVisible(); }
    void bringToFront() override {
        server_.activate();
        window_->makeKeyAndOrderFront();
    }
    void close() override { window_->close(); }

private:
    WindowServer& server_;
    std::shared_ptr<Window> window_;
};

// The content's height at the window's width, the top edge kept (or centred on the main screen).
void fitHeight(WindowServer& server, Window& window, bool centre) {
    auto* host = window.contentHost();
    const Rect frame = window.frame();
    host->setProposal(frame.width(), std::nullopt);
    const double height = host->update().height;
    Rect next(frame.minX(), frame.maxY() - height, frame.width(), height);
    if (const auto screen = server.mainScreen(); centre && screen) {
        next = Rect(screen->frame.midX() - frame.width() / 2, screen->frame.midY() - height / 2,
                    frame.width(), height);
    }
    window.setFrame(next);
    host->setProposal(next.width(), next.height());
}

} // namespace

ScreenWindowFactory::ScreenWindowFactory(WindowServer& server, platform::runtime::Scheduler& scheduler)
    : server_(server), scheduler_(scheduler) {}

std::shared_ptr<HostedWindow> ScreenWindowFactory::makeWindow(const WindowRequest& request,
                                                              std::any content) {
    const auto* update = std::any_cast<UpdateWindowContent>(&content);
    const auto updater = update ? update->updater.lock() : nullptr;
    if (!updater) {
        return nullptr;
    }
    const auto model = UpdateModel::of(updater);
    auto window =
        std::make_shared<Window>(server_, Rect(0, 0, request.width, 1),
                                 StyleMask::titled | StyleMask::closable | StyleMask::fullSizeContentView);
    window->setTitle(request.title);
    window->setLevel(WindowLevel::floating);
    window->setReleasedWhenClosed(false);
    window->setContentView([model] { return UpdateView(*model); });
    fitHeight(server_, *window, true);
    // The updater tells before it changes: the new content is measured on the next turn.
    model->observe([&server = server_, &scheduler = scheduler_, weak = std::weak_ptr<Window>(window)] {
        scheduler.post([&server, weak] {
            if (const auto window = weak.lock()) {
                fitHeight(server, *window, false);
                window->setNeedsDisplay();
            }
        });
    });
    return std::make_shared<ScreenWindow>(server_, std::move(window));
}

} // namespace ostrel
