#pragma once

#include "Platform/Runtime/PlaceLock.hpp"

#include <filesystem>
#include <optional>

namespace platform::runtime {

// "Is another instance with this bundle identifier running": an exclusive lock on the file
// instance.lock in the instance's private runtime folder and on that file's path (PlaceLock),
// held for as long as this object lives (the kernel drops it when the process dies, so a crash
// never leaves a stale lock). The folder deleted, the path stays locked: no other instance
// takes the folder's place before this one makes it again.
class InstanceLock {
public:
    // Locks `folder`/instance.lock; the folder comes from preparePrivateFolder. Absent when another
    // process holds it; throws PrivateFolderError when the folder is not private and
    // std::system_error when the lock cannot be taken.
    static std::optional<InstanceLock> acquire(const std::filesystem::path& folder);
    // Whether some instance holds the lock of `folder`, also one whose folder has gone.
    static bool isHeld(const std::filesystem::path& folder);
    // The lock file in `folder`.
    static std::filesystem::path file(const std::filesystem::path& folder) {
        return folder / "instance.lock";
    }

    const std::filesystem::path& folder() const { return folder_; }
    // Whether the lock file in the folder is still the one it holds.
    bool inPlace() const { return lock_.inPlace(); }
    // Locks the lock file in the folder, made again by preparePrivateFolder; false when another
    // process holds it. Throws as acquire().
    bool retake();
    // See PathLock::forgetLookers.
    void forgetLookers() { lock_.forgetLookers(); }

private:
    InstanceLock(std::filesystem::path folder, PlaceLock lock)
        : folder_(std::move(folder)), lock_(std::move(lock)) {}

    std::filesystem::path folder_;
    PlaceLock lock_;
};

} // namespace platform::runtime
