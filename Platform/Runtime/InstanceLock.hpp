#pragma once

#include "Platform/Runtime/FileLock.hpp"

#include <filesystem>
#include <optional>

namespace platform::runtime {

// "Is another instance with this bundle identifier running": an exclusive lock on a file in the
// instance's private runtime folder, held for as long as this object lives (the kernel drops it
// when the process dies, so a crash never leaves a stale lock).
class InstanceLock {
public:
    // Locks `folder`/instance.lock; the folder comes from preparePrivateFolder. Absent when another
    // process holds it; throws PrivateFolderError when the folder is not private and
    // std::system_error when the file cannot be opened.
    static std::optional<InstanceLock> acquire(const std::filesystem::path& folder);

    const std::filesystem::path& folder() const { return folder_; }

private:
    InstanceLock(std::filesystem::path folder, FileLock lock)
        : folder_(std::move(folder)), lock_(std::move(lock)) {}

    std::filesystem::path folder_;
    FileLock lock_;
};

} // namespace platform::runtime
