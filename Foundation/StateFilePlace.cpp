#include "Foundation/StateFilePlace.hpp"

#include "Foundation/AtomicFile.hpp"
#include "Foundation/Iso8601.hpp"

#include <cerrno>
#include <utility>

namespace base {

StateFilePlace::StateFilePlace(std::string name, IsDamaged isDamaged)
    : name_(std::move(name)), isDamaged_(std::move(isDamaged)) {}

bool StateFilePlace::look(const UniqueFd& folder) {
    damaged_ = isDamaged_(FileAt{folder, name_});
    if (!damaged_) {
        firstTried_.reset();
    }
    return damaged_;
}

std::optional<std::string> StateFilePlace::keepAside(const UniqueFd& folder, TimePoint now) {
    if (!damaged_) {
        return std::string();
    }
    // Named for the first try: a copy that could not be moved then keeps that time.
    const TimePoint found = firstTried_.value_or(now);
    auto copy = base::keepAside(FileAt{folder, name_}, iso8601(found));
    damaged_ = !copy;
    firstTried_ = damaged_ ? std::optional(found) : std::nullopt;
    return copy;
}

bool StateFilePlace::write(const UniqueFd& folder, const Write& write, TimePoint now) {
    if (!keepAside(folder, now)) {
        return false;
    }
    const FileAt file{folder, name_};
    if (write(file)) {
        return true;
    }
    // Looking may touch errno; a failure that was not in the way keeps its own.
    const int why = errno;
    if (!look(folder)) {
        errno = why;
        return false;
    }
    return keepAside(folder, now) && write(file);
}

} // namespace base
