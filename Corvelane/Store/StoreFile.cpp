#include "Corvelane/Store/StoreFile.hpp"

#include "Foundation/AtomicFile.hpp"

#include <cerrno>
#include <utility>

namespace corvelane {

namespace {

// Why the call that just failed did; an error whatever errno holds.
std::error_code lastError() {
    return {errno != 0 ? errno : EIO, std::generic_category()};
}

} // namespace

StoreFile::StoreFile(Location url, base::StateFilePlace::IsDamaged isDamaged,
                     std::shared_ptr<base::StateFolder> folder)
    : url_(std::move(url)), folder_(std::move(folder)) {
    if (!url_) {
        folder_.reset();
        return;
    }
    if (!folder_) {
        folder_ = base::StateFolder::atPath(url_->parent_path());
    }
    place_.emplace(url_->filename().string(), std::move(isDamaged));
    if (const auto entered = folder_->enter(false); entered.valid()) {
        place_->look(entered);
    }
}

void StoreFile::save(const std::optional<std::string>& text, TimePoint now) {
    if (!place_) {
        return;
    }
    const base::UniqueFd folder = folder_->enter(true);
    if (!folder.valid()) {
        failure_ = lastError();
        return;
    }
    // Saves are rare (a setting changed, a show ended), so each looks at what lies there first:
    // a damaged file put there since, which a write would replace without a word, is kept aside.
    place_->look(folder);
    std::error_code failure;
    const bool written = place_->write(
        folder,
        [&](const base::FileAt& file) {
            errno = 0;
            const bool done = base::saveEncoded(file, text);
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

std::optional<std::string> StoreFile::lostAtQuit(std::string_view what,
                                                 const std::function<bool(const base::FileAt&)>& holds) {
    if (!failure_ || lossSaid_ || load(holds)) {
        return std::nullopt;
    }
    lossSaid_ = true;
    return "Corvelane can't write " + std::string(what) + " to " + url_->string() + " (" +
           failure_.message() + "), so it quits without saving them.";
}

} // namespace corvelane
