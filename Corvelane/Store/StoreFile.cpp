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
    if (!place_) {
        return;
    }
    // Saves are rare (a setting changed, a show ended), so each looks at what lies there first:
    // a damaged file put there since, which a write would replace without a word, is kept aside.
    place_->look();
    owed_ = !place_->write(write, now);
}

} // namespace corvelane
