#include "Corvelane/Store/StoreFile.hpp"

#include <cerrno>
#include <utility>

namespace corvelane {

namespace {

// Why the call that just failed did; an error whatever errno holds.
std::error_code lastError() {
    return {errno != 0 ? errno : EIO, std::generic_category()};
}

} // namespace

StoreFile::StoreFile(Location url, base::StateFilePlace::IsDamaged isDamaged, base::HeldFolder held)
    : url_(std::move(url)), held_(std::move(held)) {
    if (url_) {
        place_.emplace(*url_, std::move(isDamaged));
        place_->look();
    }
}

void StoreFile::save(const base::StateFilePlace::Write& write, TimePoint now) {
    if (!place_) {
        return;
    }
    if (!base::mayWriteIn(held_)) {
        failure_ = lastError();
        return;
    }
    // Saves are rare (a setting changed, a show ended), so each looks at what lies there first:
    // a damaged file put there since, which a write would replace without a word, is kept aside.
    place_->look();
    std::error_code failure;
    const bool written = place_->write(
        [&](const std::filesystem::path& path) {
            errno = 0;
            const bool done = write(path);
            failure = done ? std::error_code() : lastError();
            return done;
        },
        now);
    if (!written && !failure) {
        // What lies in the file's place could not be moved aside.
        failure = lastError();
    }
    failure_ = written ? std::error_code() : failure;
}

std::optional<std::string> StoreFile::lostAtQuit(std::string_view what, const Holds& holds) {
    if (!failure_ || lossSaid_ || holds(*url_)) {
        return std::nullopt;
    }
    lossSaid_ = true;
    return "Corvelane can't write " + std::string(what) + " to " + url_->string() + " (" +
           failure_.message() + "), so it quits without saving them.";
}

} // namespace corvelane
