#include "Platform/Runtime/PlaceLock.hpp"

#include <system_error>
#include <utility>

namespace platform::runtime {

std::optional<FileLock> PlaceLock::lockWhatLiesAt(const std::filesystem::path& path, Kind kind) {
    return kind == Kind::file ? FileLock::tryLock(path) : FileLock::tryLockFolder(path);
}

std::optional<PlaceLock> PlaceLock::tryLock(const std::filesystem::path& path, Kind kind) {
    // The name first: of two copies started together, the one that gets it is the one that may
    // go on.
    std::optional<PathLock> name;
    try {
        name = PathLock::tryLock(path);
        if (!name) {
            return std::nullopt;
        }
    } catch (const std::system_error&) {
        // Not this user's to take: the file lock alone decides.
    }
    auto file = lockWhatLiesAt(path, kind);
    if (!file) {
        return std::nullopt;
    }
    return PlaceLock(path, kind, std::move(name), std::move(*file));
}

bool PlaceLock::isHeld(const std::filesystem::path& path) {
    return PathLock::isHeld(path) || FileLock::isHeld(path);
}

bool PlaceLock::inPlace() const {
    return file_.holds(path_);
}

bool PlaceLock::retake() {
    auto file = lockWhatLiesAt(path_, kind_);
    if (!file) {
        return false;
    }
    file_ = std::move(*file);
    return true;
}

} // namespace platform::runtime
