#include "Foundation/StateFilePlace.hpp"

#include "Foundation/AtomicFile.hpp"
#include "Foundation/Iso8601.hpp"

#include <cerrno>
#include <utility>

namespace base {

StateFilePlace::StateFilePlace(std::filesystem::path path, IsDamaged isDamaged)
    : path_(std::move(path)), isDamaged_(std::move(isDamaged)) {}

bool StateFilePlace::look() {
    damaged_ = isDamaged_(path_);
    if (!damaged_) {
        firstTried_.reset();
    }
    return damaged_;
}

std::optional<std::filesystem::path> StateFilePlace::keepAside(TimePoint now) {
    if (!damaged_) {
        return std::filesystem::path();
    }
    // Named for the first try: a copy that could not be moved then keeps that time.
    const TimePoint found = firstTried_.value_or(now);
    auto copy = base::keepAside(path_, iso8601(found));
    damaged_ = !copy;
    firstTried_ = damaged_ ? std::optional(found) : std::nullopt;
    return copy;
}

bool StateFilePlace::write(const Write& write, TimePoint now) {
    if (!keepAside(now)) {
        return false;
    }
    if (write(path_)) {
        return true;
    }
    // Looking may touch errno; a failure that was not in the way keeps its own.
    const int why = errno;
    if (!look()) {
        errno = why;
        return false;
    }
    return keepAside(now) && write(path_);
}

} // namespace base
