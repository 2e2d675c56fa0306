#include "Corvelane/Store/StoreFile.hpp"

#include <utility>

namespace corvelane {

StoreFile::StoreFile(Location url, base::StateFilePlace::IsDamaged isDamaged) : url_(std::move(url)) {
    if (url_) {
        place_.emplace(*url_, std::move(isDamaged));
        place_->look();
    }
}

void StoreFile::save(const base::StateFilePlace::Write& write, TimePoint now) {
    owed_ = place_ && !place_->write(write, now);
}

} // namespace corvelane
