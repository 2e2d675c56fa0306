#include "Platform/Runtime/IpcServer.hpp"

#include "Platform/Runtime/UnixAddress.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>

namespace platform::runtime {

namespace {

void closeIfOpen(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

bool isSameUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
           credentials.uid == geteuid();
}

} // namespace

std::filesystem::path IpcServer::socketPath(const std::filesystem::path& folder) {
    return folder / "ipc.sock";
}

IpcServer::IpcServer(ReadSources& loop, const InstanceLock& lock, Handler handler)
    : loop_(loop), handler_(std::move(handler)), path_(socketPath(lock.folder())) {
    const auto address = unixAddress(path_);
    if (!address) {
        throw std::system_error(ENAMETOOLONG, std::generic_category(), path_.string());
    }
    try {
        listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (listener_ < 0) {
            throw std::system_error(errno, std::generic_category(), "socket");
        }
        spare_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (spare_ < 0) {
            throw std::system_error(errno, std::generic_category(), "/dev/null");
        }
        unlink(path_.c_str());
        if (bind(listener_, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
            chmod(path_.c_str(), 0600) != 0 || listen(listener_, 8) != 0) {
            throw std::system_error(errno, std::generic_category(), path_.string());
        }
        listenSource_ = loop_.addReadSource(listener_, [this] { acceptAll(); });
    } catch (...) {
        closeIfOpen(listener_);
        closeIfOpen(spare_);
        unlink(path_.c_str());
        throw;
    }
}

IpcServer::~IpcServer() {
    while (!connections_.empty()) {
        drop(connections_.begin()->first);
    }
    loop_.removeSource(listenSource_);
    close(listener_);
    close(spare_);
    unlink(path_.c_str());
}

void IpcServer::acceptAll() {
    for (;;) {
        const int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            if ((errno == EMFILE || errno == ENFILE) && refuseOne()) {
                continue;
            }
            return; // nothing waits (or no descriptor can be had at all)
        }
        if (!isSameUser(fd)) {
            close(fd);
            continue;
        }
        if (connections_.size() >= maxConnections) {
            drop(arrival_.front());
        }
        try {
            Connection connection;
            connection.source = loop_.addReadSource(fd, [this, fd] { readFrom(fd); });
            connections_.emplace(fd, std::move(connection));
        } catch (const std::exception&) {
            close(fd); // this one connection cannot be served; the others go on
            continue;
        }
        arrival_.push_back(fd);
    }
}

bool IpcServer::refuseOne() {
    // Out of descriptors, a waiting connection would wake the loop again and again: the
    // descriptor kept in reserve lets it be accepted and closed at once.
    if (spare_ < 0) {
        return false;
    }
    closeIfOpen(spare_);
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
        close(fd);
    }
    spare_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
    return fd >= 0;
}

void IpcServer::readFrom(int fd) {
    auto found = connections_.find(fd);
    if (found == connections_.end()) {
        return;
    }
    Connection& connection = found->second;
    std::array<char, 4096> buffer;
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        return;
    }
    if (n <= 0) {
        const auto last = connection.reader.finish();
        drop(fd);
        if (last) {
            deliver(*last);
        }
        return;
    }
    connection.received += static_cast<std::size_t>(n);
    const auto lines = connection.reader.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    if (connection.received > maxBytesPerConnection) {
        drop(fd);
    }
    for (const auto& line : lines) {
        deliver(line);
    }
}

void IpcServer::deliver(const std::string& line) {
    if (auto message = parseIpcLine(line)) {
        handler_(*message);
    }
}

void IpcServer::drop(int fd) {
    auto found = connections_.find(fd);
    if (found == connections_.end()) {
        return;
    }
    loop_.removeSource(found->second.source);
    connections_.erase(found);
    arrival_.erase(std::remove(arrival_.begin(), arrival_.end(), fd), arrival_.end());
    close(fd);
}

} // namespace platform::runtime
