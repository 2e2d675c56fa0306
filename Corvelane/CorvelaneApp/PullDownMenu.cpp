/*
 * Shows a menu panel in a borderless pop-up-level window whose content closure rebuilds the panel
 * from items_ and highlighted_ each time it is evaluated. toggle measures the content with no size
 * proposal, places the window under the title, then pins the proposal to the measured size. The
 * key and mouse monitors are added on opening if absent and removed only by close, which the
 * destructor also calls, so no monitor outlives the menu.
 */
#include "Corvelane/CorvelaneApp/PullDownMenu.hpp"

#include <algorithm>

namespace corvelane {

using namespace platform::screen;

namespace {

// Room around the panel for its shadow.
constexpr double shadowRoom = 14;

} // namespace

PullDownMenu::PullDownMenu(WindowServer& server) : server_(server) {
    // A 1×1 placeholder frame; toggle sets the real frame before each show.
    window_ = std::make_shared<Window>(server_, Rect(0, 0, 1, 1), StyleMask::borderless);
    window_->setLevel(WindowLevel::popUpMenu);
    window_->setOpaque(false);
    window_->setHasShadow(false);
    window_->setContentView([this] {
        return platform::ui::look::menuPanel(
                   items_, [this] { close(); }, false, highlight())
            .padding(platform::ui::EdgeInsets{0, shadowRoom, shadowRoom, shadowRoom});
    });
}

PullDownMenu::~PullDownMenu() {
    close();
}

bool PullDownMenu::isOpen() const {
    return window_->isVisible();
}

void PullDownMenu::toggle(const Rect& title, std::vector<platform::ui::MenuItem> items) {
    // Clicking the title of the open menu closes it; any other title reopens it in place with the
    // new items.
    if (isOpen() && title == title_) {
        close();
        return;
    }
    title_ = title;
    items_ = std::move(items);
    highlighted_.reset();
    auto* host = window_->contentHost();
    host->invalidate();
    // Proposing no size lets update return the content's own size, shadow room included.
    host->setProposal(std::nullopt, std::nullopt);
    const Size size = host->update();
    // The panel's left edge is the title's, unless that would take it past the screen's right edge.
    const double width = size.width - 2 * shadowRoom;
    double x = title.minX();
    if (const auto area = server_.menuArea(title)) {
        x = std::max(area->minX(), std::min(x, area->maxX() - width));
    }
    window_->setFrame(
        flipped(Rect(x - shadowRoom, title.maxY(), size.width, size.height), server_.primaryHeight()));
    // Pinned to the measured size so later redraws keep the panel's size.
    host->setProposal(size.width, size.height);
    window_->orderFrontRegardless();
    if (!keyMonitor_) {
        // An open menu keeps the keys from the app's windows; Escape closes it.
        keyMonitor_ = platform::ui::addLocalKeyMonitor([this](const platform::ui::KeyEvent& event) {
            if (event.keyCode == platform::ui::KeyCode::escape) {
                close();
            } else {
                platform::ui::menuKeyDown(
                    items_, highlight(), [this] { close(); }, event);
            }
            // Returning true consumes every key while the menu is open.
            return true;
        });
    }
    if (!monitor_) {
        monitor_ = server_.events().addMouseDownMonitor([this](Point location) {
            // A click on the title is left to the title's own toggle, so it does not count as
            // outside.
            if (!window_->displayFrame().contains(location) && !title_.contains(location)) {
                close();
            }
        });
    }
}

platform::ui::MenuHighlight PullDownMenu::highlight() {
    return {[this] { return highlighted_; },
            [this](std::optional<std::size_t> at) {
                // Only a real change of highlight asks for a redraw.
                if (at != highlighted_) {
                    highlighted_ = at;
                    window_->setNeedsDisplay();
                }
            }};
}

void PullDownMenu::close() {
    if (keyMonitor_) {
        platform::ui::removeKeyMonitor(*keyMonitor_);
        keyMonitor_.reset();
    }
    if (monitor_) {
        server_.events().removeMouseDownMonitor(*monitor_);
        monitor_.reset();
    }
    if (window_->isVisible()) {
        window_->orderOut();
    }
}

} // namespace corvelane
