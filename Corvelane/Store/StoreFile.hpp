#pragma once

#include "CorvelaneCore/Effects/Vocabulary.hpp"
#include "Foundation/HeldFolder.hpp"
#include "Foundation/StateFilePlace.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace corvelane {

// One of the files the store keeps its user's work in (settings, run sheets). What lies in the
// file's place and cannot be read as it (a damaged file, a folder), found at launch or at a save,
// is kept aside, whole, before the save replaces it; a save that cannot be made is owed, and the store tries
// it again at the next chance, since the value lives on only in memory until then. So is a save
// while its folder is not the one held: nothing there is touched.
class StoreFile {
public:
    using Location = std::optional<std::filesystem::path>;
    // Whether the file at the path reads back as the store's value would once written.
    using Holds = std::function<bool(const std::filesystem::path&)>;

    // Looks at what lies at `url` now. No location: nothing is ever written or owed.
    StoreFile(Location url, base::StateFilePlace::IsDamaged isDamaged, base::HeldFolder held = {});

    const Location& url() const { return url_; }
    // Whether the last save failed: the file does not hold what the store does.
    bool owed() const { return static_cast<bool>(failure_); }
    // Why the last save failed; no error when it was made.
    const std::error_code& failure() const { return failure_; }
    // `now` stamps a copy kept aside.
    void save(const base::StateFilePlace::Write& write, TimePoint now);
    // The sentence that says, once, that the app quits without `what` ("its settings") and why:
    // when the save is owed and the file does not hold the value (a failed save of an unchanged
    // value loses nothing). Absent otherwise, and after it has been said.
    std::optional<std::string> lostAtQuit(std::string_view what, const Holds& holds);

private:
    Location url_;
    std::optional<base::StateFilePlace> place_;
    base::HeldFolder held_;
    std::error_code failure_;
    bool lossSaid_ = false;
};

} // namespace corvelane
