/*
 * Keeps the session's taps as weak references in delivery order and runs each event through them:
 * tapCreate registers a tap at the head or tail, filter hands the event to each enabled tap that
 * is in the run loop and whose mask includes the event's type, and disableTap turns one off and
 * tells its callback.
 */
#include "Platform/Screen/EventTaps.hpp"

#include <algorithm>

namespace platform::screen {

void EventTap::invalidate() {
    valid_ = false;
    enabled_ = false;
    inRunLoop_ = false;
}

std::shared_ptr<EventTap> EventTaps::tapCreate(CGEventTapLocation, CGEventTapPlacement place,
                                               CGEventTapOptions options, std::uint64_t eventsOfInterest,
                                               CGEventTapCallBack callback) {
    if (host_.enter(host::HostCall::eventTapCreate)) {
        return nullptr;
    }
    if (options == CGEventTapOptions::defaultTap && !host_.state().accessibilityTrusted) {
        return nullptr; // an active tap needs the Accessibility grant
    }
    auto tap = std::make_shared<EventTap>(options, eventsOfInterest, std::move(callback));
    // Entries whose tap has been dropped by its last owner are pruned on each creation, so the
    // list does not grow with discarded taps.
    std::erase_if(taps_, [](const auto& weak) { return weak.expired(); });
    if (place == CGEventTapPlacement::headInsertEventTap) {
        taps_.insert(taps_.begin(), tap);
    } else {
        taps_.push_back(tap);
    }
    return tap;
}

void EventTaps::disableTap(EventTap& tap, CGEventType reason) {
    tap.enabled_ = false;
    if (tap.valid_ && tap.callback_) {
        CGEvent event;
        event.type = reason;
        tap.callback_(reason, event);
    }
}

std::optional<CGEvent> EventTaps::filter(CGEvent event) {
    // A copy: a callback may create or drop taps.
    const auto taps = taps_;
    for (const auto& weak : taps) {
        const auto tap = weak.lock();
        if (!tap || !tap->enabled_ || !tap->inRunLoop_ || (tap->mask_ & eventMaskBit(event.type)) == 0) {
            continue;
        }
        auto answer = tap->callback_(event.type, event);
        // A listen-only tap still sees the event, but its answer neither swallows nor changes it
        // for the taps after it.
        if (tap->options_ == CGEventTapOptions::listenOnly) {
            continue;
        }
        if (!answer) {
            return std::nullopt;
        }
        event = std::move(*answer);
    }
    return event;
}

} // namespace platform::screen
