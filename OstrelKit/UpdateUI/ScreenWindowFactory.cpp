/*
 * Builds the update window on the emulated screen. makeWindow unpacks the update content, wraps
 * the updater in an UpdateModel, sets up a platform Window around an UpdateView and returns it
 * behind the HostedWindow interface as a ScreenWindow. The model's change notices become deferred
 * height refits through the scheduler.
 */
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

} // namespace

ScreenWindowFactory::ScreenWindowFactory(WindowServer& server, platform::runtime::Scheduler& scheduler)
    : server_(server), scheduler_(scheduler) {}

std::shared_ptr<HostedWindow> ScreenWindowFactory::makeWindow(const WindowRequest& request,
                                                              std::any content) {
    // The pointer form of any_cast yields null for content of any other type, and an updater that
    // is already gone also ends in no window.
    const auto* update = std::any_cast<UpdateWindowContent>(&content);
    const auto updater = update ? update->updater.lock() : nullptr;
    if (!updater) {
        return nullptr;
    }
    const auto model = UpdateModel::of(updater);
    // The window starts one point tall: only the width comes from the request, and the height
    // comes from fitting the content.
    auto window =
        std::make_shared<Window>(server_, Rect(0, 0, request.width, 1),
                                 StyleMask::titled | StyleMask::closable | StyleMask::fullSizeContentView);
    window->setTitle(request.title);
    window->setLevel(WindowLevel::floating);
    window->setMovableByWindowBackground(true);
    window->setReleasedWhenClosed(false);
    window->setContentView([model] { return UpdateView(*model); });
    window->fitHeightToContent(true);
    // The updater tells before it changes: the new content is measured on the next turn.
    model->observe([&scheduler = scheduler_, weak = std::weak_ptr<Window>(window)] {
        scheduler.post([weak] {
            if (const auto window = weak.lock()) {
                window->fitHeightToContent(false);
                window->setNeedsDisplay();
            }
        });
    });
    return std::make_shared<ScreenWindow>(server_, std::move(window));
}

} // namespace ostrel
