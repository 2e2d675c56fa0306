#include "Platform/Runtime/InstanceLock.hpp"

#include "Platform/Runtime/PrivateFolder.hpp"

#include <utility>

namespace platform::runtime {

std::optional<InstanceLock> InstanceLock::acquire(const std::filesystem::path& folder) {
    checkPrivateFolder(folder);
    auto lock = FileLock::tryLock(folder / "instance.lock");
    if (!lock) {
        return std::nullopt;
    }
    return InstanceLock(folder, std::move(*lock));
}

} // namespace platform::runtime
