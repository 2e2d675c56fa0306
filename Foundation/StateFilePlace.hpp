#pragma once

#include "Foundation/Time.hpp"

#include <filesystem>
#include <functional>
#include <optional>

namespace base {

// Where one state file lies. Whatever lies there that the file's load cannot read whole (a
// damaged file, or a folder, which no write can replace) is kept aside whole, as
// "<name>.damaged-<time found>", before a write replaces it: nothing in it is deleted.
class StateFilePlace {
public:
    // Whether what lies at the path is damaged (isDamagedStateFile with the file's decoder).
    using IsDamaged = std::function<bool(const std::filesystem::path&)>;
    // Replaces or removes the file; false when that failed.
    using Write = std::function<bool(const std::filesystem::path&)>;

    // Looks at nothing yet.
    StateFilePlace(std::filesystem::path path, IsDamaged isDamaged);

    // Looks at what lies there now; true when it is damaged, and so kept aside before any write.
    bool look();
    // What lies there now is damaged, as its owner found when it read it.
    void noteDamaged() { damaged_ = true; }
    // Keeps what was found damaged aside, stamped `now`, or the time of the first try when it
    // could not be moved then: where its copy went; the empty path when nothing was found, or it
    // has gone since; nothing while it still lies in the way (errno says why).
    std::optional<std::filesystem::path> keepAside(TimePoint now);
    // Writes once nothing found damaged is in the way. A write that fails looks again: what has
    // come into the file's place since (a folder) is kept aside, stamped `now`, and the write
    // tried once more. True once written; otherwise errno says why the last step failed.
    bool write(const Write& write, TimePoint now);

private:
    std::filesystem::path path_;
    IsDamaged isDamaged_;
    bool damaged_ = false;
    // When keeping aside what still lies there was first tried.
    std::optional<TimePoint> firstTried_;
};

} // namespace base
