#pragma once

#include "Platform/Host/Host.hpp"
#include "Platform/Screen/Events.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::screen {

enum class CGEventTapLocation { hidEventTap, sessionEventTap, annotatedSessionEventTap };
enum class CGEventTapPlacement { headInsertEventTap, tailAppendEventTap };
enum class CGEventTapOptions { defaultTap, listenOnly };

// The tap's callback: the event to pass on (possibly changed), or none to swallow it. A listen-only
// tap's answer is ignored. Also told, with the tapDisabled… types, when the system turns it off.
using CGEventTapCallBack = std::function<std::optional<CGEvent>(CGEventType type, const CGEvent& event)>;

// One event tap (the CFMachPort CGEvent.tapCreate answers with). It sees events while it is
// enabled and its run-loop source is in the main run loop.
class EventTap {
public:
    EventTap(CGEventTapOptions options, std::uint64_t mask, CGEventTapCallBack callback)
        : options_(options), mask_(mask), callback_(std::move(callback)) {}

    // CGEvent.tapEnable(tap:enable:).
    void enable(bool enabled) { enabled_ = enabled && valid_; }
    bool isEnabled() const { return enabled_; }
    // CFRunLoopAddSource / CFRunLoopRemoveSource of the tap's source, in the common modes.
    void addToRunLoop() { inRunLoop_ = valid_; }
    void removeFromRunLoop() { inRunLoop_ = false; }
    bool isInRunLoop() const { return inRunLoop_; }
    // CFMachPortInvalidate: the tap is gone for good.
    void invalidate();

private:
    friend class EventTaps;

    CGEventTapOptions options_;
    std::uint64_t mask_;
    CGEventTapCallBack callback_;
    bool enabled_ = true;
    bool inRunLoop_ = false;
    bool valid_ = true;
};

// The session's event taps: every input event passes through the enabled ones, head-inserted
// taps first, before it reaches hot keys and windows.
class EventTaps {
public:
    explicit EventTaps(host::Host& host) : host_(host) {}

    // CGEvent.tapCreate. Absent when the system refuses: a fault injected for eventTapCreate, or
    // an active tap for a process not trusted for Accessibility.
    std::shared_ptr<EventTap> tapCreate(CGEventTapLocation location, CGEventTapPlacement place,
                                        CGEventTapOptions options, std::uint64_t eventsOfInterest,
                                        CGEventTapCallBack callback);
    // The system turning a tap off (it took too long, or the user's input did it): the tap is
    // disabled and its callback told with `reason`, so it can turn itself on again.
    void disableTap(EventTap& tap, CGEventType reason);
    // Runs an event through the taps; absent when one swallowed it.
    std::optional<CGEvent> filter(CGEvent event);

private:
    host::Host& host_;
    std::vector<std::weak_ptr<EventTap>> taps_; // in the order events reach them
};

} // namespace platform::screen
