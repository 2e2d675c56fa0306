#pragma once

#include "Platform/Runtime/FileLock.hpp"
#include "Platform/Runtime/PathLock.hpp"

#include <filesystem>
#include <optional>

namespace platform::runtime {

// An exclusive lock on a place in the file system: on its path's name (PathLock), which nothing
// there can take away, and on the file or folder that lies there (FileLock), which a process that
// reaches the same file through another path, or that cannot see this one's name, finds held too.
// Taken whole, but for a name that another process has taken without being a holder of this
// user's (anyone can bind a name): then the file lock alone guards the place, as it would without
// names, rather than such a process keeping this one out. When what lay there is deleted or
// replaced, the name stays held until what lies there now is locked in its place.
class PlaceLock {
public:
    enum class Kind {
        file,   // a lock file, made with mode 0600 when missing (FileLock::tryLock)
        folder, // the folder itself, which must exist (FileLock::tryLockFolder)
    };

    // Absent when another process holds either lock; throws std::system_error when the file lock
    // cannot be taken.
    static std::optional<PlaceLock> tryLock(const std::filesystem::path& path, Kind kind);
    // Whether some process holds either lock now.
    static bool isHeld(const std::filesystem::path& path);

    const std::filesystem::path& path() const { return path_; }
    // Whether what lies at the path now is what it holds.
    bool inPlace() const;
    // A descriptor of its own of what it holds (FileLock::descriptor).
    base::UniqueFd descriptor() const { return file_.descriptor(); }
    // Locks what lies at the path now in place of what it held, which it lets go of; false, holding
    // on to both, when another process holds that. Throws std::system_error when it cannot be
    // taken (nothing lies there, for a folder).
    bool retake();
    // See PathLock::forgetLookers.
    void forgetLookers() {
        if (name_) {
            name_->forgetLookers();
        }
    }

private:
    PlaceLock(std::filesystem::path path, Kind kind, std::optional<PathLock> name, FileLock file)
        : path_(std::move(path)), kind_(kind), name_(std::move(name)), file_(std::move(file)) {}
    static std::optional<FileLock> lockWhatLiesAt(const std::filesystem::path& path, Kind kind);

    std::filesystem::path path_;
    Kind kind_;
    std::optional<PathLock> name_; // absent while the name is not this user's to take
    FileLock file_;
};

} // namespace platform::runtime
