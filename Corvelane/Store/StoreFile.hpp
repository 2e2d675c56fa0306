#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace corvelane {

// One of the files the store keeps its user's work in (settings, run sheets). What lies in the
// file's place and cannot be read as it (a damaged file, a folder) is kept aside, whole, before a
// save replaces it; a save that cannot be made is owed, and the store tries it again at the next
// chance, since the value lives on only in memory until then.
class StoreFile {
public:
    using Location = std::optional<std::filesystem::path>;
    // Whether what lies at the location must be kept aside before a save replaces it.
    using IsDamaged = std::function<bool(const Location&)>;
    // Replaces the file with the value; false when that failed.
    using Write = std::function<bool(const std::filesystem::path&)>;

    // Looks at what lies at `url` now. No location: nothing is ever written or owed.
    StoreFile(Location url, IsDamaged isDamaged);

    const Location& url() const { return url_; }
    // Whether the last save failed: the file does not hold what the store does.
    bool owed() const { return owed_; }
    // `stamp` names a copy kept aside.
    void save(const Write& write, std::string_view stamp);

private:
    bool saved(const Write& write, std::string_view stamp);
    // False while something damaged is still in the file's place.
    bool keptAsideIfDamaged(std::string_view stamp);

    Location url_;
    IsDamaged isDamaged_;
    bool damaged_ = false;
    bool owed_ = false;
};

} // namespace corvelane
