#pragma once

#include "CorvelaneCore/Effects/Vocabulary.hpp"
#include "Foundation/FileAt.hpp"
#include "Foundation/StateFilePlace.hpp"
#include "Foundation/StateFolder.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace corvelane {

// One of the files the store keeps its user's work in (settings, run sheets). What lies in the
// file's place and cannot be read as it (a damaged file, a folder), found at launch or at a save,
// is kept aside, whole, before the save replaces it; a save that cannot be made is owed, and the store tries
// it again at the next chance, since the value lives on only in memory until then. So is a save
// while its folder is not the one held: every call on the file goes through that folder
// (StateFolder), so nothing in a folder put in its place is touched.
class StoreFile {
public:
    using Location = std::optional<std::filesystem::path>;

    // Looks at what lies at `url` now, in `folder` (the folder held), or without one in whatever
    // folder lies at the url's folder. No location: nothing is ever read, written or owed.
    StoreFile(Location url, base::StateFilePlace::IsDamaged isDamaged,
              std::shared_ptr<base::StateFolder> folder = {});

    const Location& url() const { return url_; }
    // Whether the last save failed: the file does not hold what the store does.
    bool owed() const { return static_cast<bool>(failure_); }
    // Why the last save failed; no error when it was made.
    const std::error_code& failure() const { return failure_; }
    // Replaces the file with `text`; nothing is written when it is absent (a value that cannot be
    // written faithfully). `now` stamps a copy kept aside.
    void save(const std::optional<std::string>& text, TimePoint now);
    // What `read` makes of the file as it lies in its folder now; of no file when there is none.
    template <class Read>
    auto load(Read read) const {
        const base::UniqueFd folder = folder_ ? folder_->enter(false) : base::UniqueFd();
        return read(base::FileAt{folder, place_ ? place_->name() : std::string()});
    }
    // The sentence that says, once, that the app quits without `what` ("its settings") and why:
    // when the save is owed and the file does not hold the value (`holds`; a failed save of an
    // unchanged value loses nothing). Absent otherwise, and after it has been said.
    std::optional<std::string> lostAtQuit(std::string_view what,
                                          const std::function<bool(const base::FileAt&)>& holds);

private:
    Location url_;
    std::shared_ptr<base::StateFolder> folder_;
    std::optional<base::StateFilePlace> place_;
    std::error_code failure_;
    bool lossSaid_ = false;
};

} // namespace corvelane
