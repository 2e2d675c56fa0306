#pragma once

#include "Platform/Runtime/Scheduler.hpp"

#include <optional>

namespace corvelane {

// An overlay's repeating timer on the main run loop: starting it again replaces the previous
// one, and it stops when stopped or destroyed.
class OverlayTimer {
public:
    explicit OverlayTimer(platform::runtime::Scheduler& scheduler) : scheduler_(scheduler) {}
    OverlayTimer(const OverlayTimer&) = delete;
    OverlayTimer& operator=(const OverlayTimer&) = delete;
    ~OverlayTimer() { stop(); }

    void start(double interval, platform::runtime::Task task);
    void stop();
    bool isRunning() const { return id_.has_value(); }

private:
    platform::runtime::Scheduler& scheduler_;
    std::optional<platform::runtime::TimerId> id_;
};

} // namespace corvelane
