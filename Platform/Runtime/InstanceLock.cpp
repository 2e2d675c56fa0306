/*
 * Takes and retakes the instance lock through PlaceLock, checking first each time that the folder
 * is private, so a folder failing that check throws before any lock file is opened.
 */
#include "Platform/Runtime/InstanceLock.hpp"

#include "Platform/Runtime/PrivateFolder.hpp"

#include <utility>

namespace platform::runtime {

std::optional<InstanceLock> InstanceLock::acquire(const std::filesystem::path& folder) {
    checkPrivateFolder(folder);
    auto lock = PlaceLock::tryLock(file(folder), PlaceLock::Kind::file);
    if (!lock) {
        return std::nullopt;
    }
    return InstanceLock(folder, std::move(*lock));
}

bool InstanceLock::isHeld(const std::filesystem::path& folder) {
    return PlaceLock::isHeld(file(folder));
}

bool InstanceLock::retake() {
    checkPrivateFolder(folder_);
    return lock_.retake();
}

} // namespace platform::runtime
