/*
 * Wraps a scheduler's repeating timer id. start stops any previous timer first, and stop does
 * nothing when no timer runs.
 */
#include "Corvelane/Scenery/OverlayTimer.hpp"

namespace corvelane {

void OverlayTimer::start(double interval, platform::runtime::Task task) {
    stop();
    id_ = scheduler_.scheduleRepeating(interval, 0, std::move(task));
}

void OverlayTimer::stop() {
    if (id_) {
        scheduler_.invalidate(*id_);
        id_.reset();
    }
}

} // namespace corvelane
