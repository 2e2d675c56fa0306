#pragma once

#include "CorvelaneCore/Effects/Vocabulary.hpp"
#include "Foundation/StateFilePlace.hpp"

#include <filesystem>
#include <optional>

namespace corvelane {

// One of the files the store keeps its user's work in (settings, run sheets). What lies in the
// file's place and cannot be read as it (a damaged file, a folder), found at launch or at a save,
// is kept aside, whole, before the save replaces it; a save that cannot be made is owed, and the store tries
// it again at the next chance, since the value lives on only in memory until then.
class StoreFile {
public:
    using Location = std::optional<std::filesystem::path>;

    // Looks at what lies at `url` now. No location: nothing is ever written or owed.
    StoreFile(Location url, base::StateFilePlace::IsDamaged isDamaged);

    const Location& url() const { return url_; }
    // Whether the last save failed: the file does not hold what the store does.
    bool owed() const { return owed_; }
    // `now` stamps a copy kept aside.
    void save(const base::StateFilePlace::Write& write, TimePoint now);

private:
    Location url_;
    std::optional<base::StateFilePlace> place_;
    bool owed_ = false;
};

} // namespace corvelane
