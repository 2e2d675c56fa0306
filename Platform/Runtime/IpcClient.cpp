#include "Platform/Runtime/IpcClient.hpp"

#include "Foundation/UniqueFd.hpp"
#include "Platform/Runtime/IpcServer.hpp"
#include "Platform/Runtime/PrivateFolder.hpp"
#include "Platform/Runtime/UnixAddress.hpp"

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace platform::runtime {

IpcDelivery sendIpcMessage(const std::filesystem::path& folder, const IpcMessage& message) {
    const auto line = formatIpcLine(message);
    if (!line) {
        return IpcDelivery::refused;
    }
    struct stat status {};
    if (lstat(folder.c_str(), &status) != 0) {
        return errno == ENOENT ? IpcDelivery::notRunning : IpcDelivery::failed;
    }
    try {
        checkPrivateFolder(folder);
    } catch (const PrivateFolderError&) {
        return IpcDelivery::failed;
    }

    const auto address = unixAddress(IpcServer::socketPath(folder));
    if (!address) {
        return IpcDelivery::failed;
    }

    const base::UniqueFd connection(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const int fd = connection.get();
    if (!connection.valid()) {
        return IpcDelivery::failed;
    }
    // A hung instance must not hang the caller.
    const timeval limit{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        const int error = errno;
        return error == ENOENT || error == ECONNREFUSED ? IpcDelivery::notRunning : IpcDelivery::failed;
    }
    std::size_t sent = 0;
    while (sent < line->size()) {
        const ssize_t n = send(fd, line->data() + sent, line->size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return IpcDelivery::failed;
        }
        sent += static_cast<std::size_t>(n);
    }
    return IpcDelivery::sent;
}

} // namespace platform::runtime
