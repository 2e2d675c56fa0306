/*
 * Shows a help tag for whatever has help under a resting pointer. Each pointer move hit-tests
 * through tipAt and hands the result to follow, which hides a stale tag and restarts the rest
 * timer; when that timer fires, show builds the tag window. A damage observer schedules a
 * zero-delay recheck, so a view that changes or goes away under a still pointer is noticed without
 * a move. Clicks and keys dismiss, and dismissed_ keeps the tag down until follow sees a different
 * tip.
 */
#include "Platform/Screen/ToolTipManager.hpp"

#include "Platform/Screen/HitTest.hpp"
#include "Platform/Screen/ToolTipView.hpp"
#include "Platform/Screen/WindowServer.hpp"

#include <algorithm>
#include <cmath>

namespace platform::screen {

namespace {

// The tag hangs this far under the pointer's hot spot, clear of the arrow.
constexpr double belowPointer = 18;
// When the tag would run past the display's lower edge, it goes above the hot spot instead, with
// its lower edge this far from the pointer.
constexpr double abovePointer = 4;

// Measures with no proposal first; only text wider than toolTipMaxWidth is measured again at that
// width so that it wraps. A 420 pt line, for instance, comes back 300 wide and taller. Both sides
// are rounded up so the window holds the whole text.
Size fittingSize(const std::string& text) {
    ui::ViewHost sizing([&text] { return ToolTipView(text); });
    sizing.setProposal(std::nullopt, std::nullopt);
    Size size = sizing.update();
    if (size.width > toolTipMaxWidth) {
        sizing.setProposal(toolTipMaxWidth, std::nullopt);
        size = sizing.update();
    }
    return {std::ceil(size.width), std::ceil(size.height)};
}

} // namespace

// The tokens are kept so the destructor can remove these same observers.
ToolTipManager::ToolTipManager(WindowServer& server, runtime::Scheduler& scheduler)
    : server_(server), scheduler_(scheduler) {
    auto& events = server_.events();
    pointerToken_ = events.addPointerObserver([this] { pointerMoved(); });
    mouseDownToken_ = events.addMouseDownMonitor([this](Point) { dismiss(); });
    keyDownToken_ = events.addKeyDownMonitor([this] { dismiss(); });
    // The view under a still pointer may change or go (a page turned, a window closed); look again
    // once the change is done.
    damageToken_ = server_.addDamageObserver([this] {
        // A recheck is worth it only while there is a tip or a tag to lose; recheck_ keeps a burst
        // of damage from scheduling more than one. The zero delay runs it after the current change
        // is done.
        if ((under_ || tag_) && !recheck_) {
            recheck_ = scheduler_.scheduleOnce(0, [this] {
                recheck_.reset();
                recheck();
            });
        }
    });
}

// The observers and timers go before the tag so that no callback reaches this object once it is
// destroyed.
ToolTipManager::~ToolTipManager() {
    auto& events = server_.events();
    events.removePointerObserver(pointerToken_);
    events.removeMouseDownMonitor(mouseDownToken_);
    events.removeKeyDownMonitor(keyDownToken_);
    server_.removeDamageObserver(damageToken_);
    cancel(rest_);
    cancel(recheck_);
    hide();
}

// Clearing the optional as well keeps it true exactly while a timer is pending.
void ToolTipManager::cancel(std::optional<runtime::TimerId>& timer) {
    if (timer) {
        scheduler_.invalidate(*timer);
        timer.reset();
    }
}

// A window hit needs a content host and non-empty help. A status item is keyed by its id with
// window number 0. Since Tip compares every field, a change of text alone also counts as a new
// tip.
std::optional<ToolTipManager::Tip> ToolTipManager::tipAt(Point location) {
    const HitTarget target = hitTest(server_, location);
    if (target.kind == HitTarget::Kind::window && target.window->contentHost()) {
        if (auto text = target.window->contentHost()->helpAt(target.local); text && !text->empty()) {
            return Tip{target.window->windowNumber(), 0, std::move(*text)};
        }
    } else if (target.kind == HitTarget::Kind::statusItem && !target.item->button().toolTip().empty()) {
        return Tip{0, target.item->id(), target.item->button().toolTip()};
    }
    return std::nullopt;
}

void ToolTipManager::pointerMoved() {
    const Point location = server_.events().displayMouseLocation();
    if (pointer_ == location) {
        return; // told of a change of the host's state that left the pointer where it was
    }
    pointer_ = location;
    follow(tipAt(location), true);
}

// Staying on the same tip while a tag shows returns early, so the tag stays up as the pointer
// moves within one view. A recheck (moved false) with an unchanged tip leaves a running rest timer
// alone instead of restarting it.
void ToolTipManager::follow(std::optional<Tip> tip, bool moved) {
    const bool changed = tip != under_;
    if (changed) {
        under_ = std::move(tip);
        dismissed_ = false;
        hide();
    }
    if (!under_ || tag_ || dismissed_) {
        cancel(rest_);
        return;
    }
    if (changed || moved) {
        cancel(rest_);
        rest_ = scheduler_.scheduleOnce(ui::ViewHost::tooltipDelay, [this] {
            rest_.reset();
            show();
        });
    }
}

// Without a known pointer position there is nothing to hit-test.
void ToolTipManager::recheck() {
    if (pointer_) {
        follow(tipAt(*pointer_), false);
    }
}

// With no tip under the pointer there is nothing to keep down, so dismissed_ is left unset.
void ToolTipManager::dismiss() {
    cancel(rest_);
    if (under_) {
        dismissed_ = true;
    }
    hide();
}

void ToolTipManager::show() {
    // The timer can fire after the pointer's target has changed or been dismissed; follow then
    // settles the state instead of showing a stale text.
    if (!pointer_ || !under_ || dismissed_ || tipAt(*pointer_) != under_) {
        recheck();
        return;
    }
    const Point at = *pointer_;
    const Size size = fittingSize(under_->text);
    Rect bounds(at.x, at.y + belowPointer, size.width, size.height);
    // Only the display holding the pointer limits the tag. The left edge wins over the right when
    // the tag is wider than the display. For example, on a display 1440 wide with a 200-wide tag
    // and the pointer at x 1400, x becomes 1240.
    for (const auto& screen : server_.screens()) {
        const Rect room = screen.displayFrame;
        if (!room.contains(at)) {
            continue;
        }
        if (bounds.maxY() > room.maxY()) {
            bounds.origin.y = at.y - abovePointer - size.height;
        }
        bounds.origin.x =
            std::clamp(bounds.minX(), room.minX(), std::max(room.minX(), room.maxX() - size.width));
        bounds.origin.y = std::max(bounds.minY(), room.minY());
    }
    // The bounds are in the displays' space and are flipped into frame coordinates for the window.
    // orderFrontRegardless puts it in front even while the app is inactive.
    tag_ = std::make_shared<Window>(server_, flipped(bounds, server_.primaryHeight()), StyleMask::borderless);
    tag_->setLevel(WindowLevel::popUpMenu);
    tag_->setIgnoresMouseEvents(true);
    tag_->setHasShadow(false);
    tag_->setOpaque(false);
    // The text is captured by value, so the view does not depend on under_ after it changes.
    tag_->setContentView([text = under_->text] { return ToolTipView(text); });
    tag_->orderFrontRegardless();
}

void ToolTipManager::hide() {
    // tag_ is cleared before orderOut, so tagWindow reads empty from then on.
    if (const auto tag = std::exchange(tag_, nullptr)) {
        tag->orderOut();
    }
}

} // namespace platform::screen
