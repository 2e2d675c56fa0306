#include "Corvelane/Store/StoreFile.hpp"

#include "Foundation/AtomicFile.hpp"

#include <utility>

namespace corvelane {

StoreFile::StoreFile(Location url, IsDamaged isDamaged)
    : url_(std::move(url)), isDamaged_(std::move(isDamaged)), damaged_(isDamaged_(url_)) {}

void StoreFile::save(const Write& write, std::string_view stamp) {
    owed_ = url_ && !saved(write, stamp);
}

bool StoreFile::saved(const Write& write, std::string_view stamp) {
    if (!keptAsideIfDamaged(stamp)) {
        return false;
    }
    if (write(*url_)) {
        return true;
    }
    // Something may have come into the file's place since it was last looked at (a folder, which
    // no file can replace): once that is kept aside, the write gets one more try.
    damaged_ = isDamaged_(url_);
    return damaged_ && keptAsideIfDamaged(stamp) && write(*url_);
}

bool StoreFile::keptAsideIfDamaged(std::string_view stamp) {
    if (damaged_ && base::keepAside(*url_, stamp)) {
        damaged_ = false;
    }
    return !damaged_;
}

} // namespace corvelane
