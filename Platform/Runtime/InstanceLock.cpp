#include "Platform/Runtime/InstanceLock.hpp"

#include "Platform/Runtime/PrivateFolder.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <utility>

namespace platform::runtime {

std::optional<InstanceLock> InstanceLock::acquire(const std::filesystem::path& folder) {
    checkPrivateFolder(folder);
    const auto file = folder / "instance.lock";
    base::UniqueFd fd(open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.valid()) {
        throw std::system_error(errno, std::generic_category(), file.string());
    }
    // An open file description of its own, so another lock in this process conflicts too.
    while (flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR) {
            continue;
        }
        if (error == EWOULDBLOCK) {
            return std::nullopt;
        }
        throw std::system_error(error, std::generic_category(), file.string());
    }
    return InstanceLock(folder, std::move(fd));
}

} // namespace platform::runtime
