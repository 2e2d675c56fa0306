#pragma once

#include "Foundation/FileAt.hpp"
#include "Foundation/Time.hpp"

#include <functional>
#include <optional>
#include <string>

namespace base {

// Where one state file lies: its name in the folder each call is given (StateFolder::enter).
// Whatever lies there that the file's load cannot read whole (a damaged file, or a folder, which
// no write can replace) is kept aside whole, as "<name>.damaged-<time found>", before a write
// replaces it: nothing in it is deleted.
class StateFilePlace {
public:
    // Whether what lies at the file is damaged (isDamagedStateFile with the file's decoder).
    using IsDamaged = std::function<bool(const FileAt&)>;
    // Replaces or removes the file; false when that failed.
    using Write = std::function<bool(const FileAt&)>;

    // Looks at nothing yet.
    StateFilePlace(std::string name, IsDamaged isDamaged);

    const std::string& name() const { return name_; }
    // Looks at what lies there now; true when it is damaged, and so kept aside before any write.
    bool look(const UniqueFd& folder);
    // What lies there now is damaged, as its owner found when it read it.
    void noteDamaged() { damaged_ = true; }
    // Keeps what was found damaged aside, stamped `now`, or the time of the first try when it
    // could not be moved then: the name of its copy; the empty name when nothing was found, or it
    // has gone since; nothing while it still lies in the way (errno says why).
    std::optional<std::string> keepAside(const UniqueFd& folder, TimePoint now);
    // Writes once nothing found damaged is in the way. A write that fails looks again: what has
    // come into the file's place since (a folder) is kept aside, stamped `now`, and the write
    // tried once more. True once written; otherwise errno says why the last step failed.
    bool write(const UniqueFd& folder, const Write& write, TimePoint now);

private:
    std::string name_;
    IsDamaged isDamaged_;
    bool damaged_ = false;
    // When keeping aside what still lies there was first tried.
    std::optional<TimePoint> firstTried_;
};

} // namespace base
