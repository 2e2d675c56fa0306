#include "Platform/Runtime/IpcServer.hpp"

#include "Platform/Runtime/UnixAddress.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>

namespace platform::runtime {

namespace {

bool isSameUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
           credentials.uid == geteuid();
}

// Whether the client has closed its end altogether: it waits for no answer any more. A client
// that has only shut its writing half, its request whole, still waits.
bool clientHasGone(int fd) {
    pollfd state{fd, 0, 0};
    return poll(&state, 1, 0) == 1 && (state.revents & (POLLHUP | POLLERR)) != 0;
}

} // namespace

std::filesystem::path IpcServer::socketPath(const std::filesystem::path& folder) {
    return folder / "ipc.sock";
}

IpcServer::IpcServer(ReadSources& loop, const InstanceLock& lock, Handler handler)
    : IpcServer(loop, lock, Responder([handler = std::move(handler)](const IpcMessage& message) {
                    handler(message);
                    return std::optional<std::string>();
                })) {}

IpcServer::IpcServer(ReadSources& loop, const InstanceLock& lock, Responder responder)
    : IpcServer(loop, lock) {
    serve(std::move(responder));
}

IpcServer::IpcServer(ReadSources& loop, const InstanceLock& lock)
    : loop_(loop), path_(socketPath(lock.folder())) {
    const auto address = unixAddress(path_);
    if (!address) {
        throw std::system_error(ENAMETOOLONG, std::generic_category(), path_.string());
    }
    listener_.reset(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!listener_.valid()) {
        throw std::system_error(errno, std::generic_category(), "socket");
    }
    spare_.reset(open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (!spare_.valid()) {
        throw std::system_error(errno, std::generic_category(), "/dev/null");
    }
    unlink(path_.c_str());
    struct stat bound {};
    if (bind(listener_.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        chmod(path_.c_str(), 0600) != 0 || lstat(path_.c_str(), &bound) != 0 ||
        listen(listener_.get(), SOMAXCONN) != 0) {
        const int error = errno;
        unlink(path_.c_str()); // the descriptors close with their owners
        throw std::system_error(error, std::generic_category(), path_.string());
    }
    device_ = bound.st_dev;
    inode_ = bound.st_ino;
}

bool IpcServer::inPlace() const {
    struct stat there {};
    return lstat(path_.c_str(), &there) == 0 && there.st_dev == device_ && there.st_ino == inode_;
}

IpcServer::~IpcServer() {
    while (!connections_.empty()) {
        drop(connections_.begin()->first);
    }
    if (listenSource_ != 0) {
        loop_.removeSource(listenSource_);
    }
    // A socket made in its place since is another server's.
    const bool ours = inPlace();
    listener_.reset();
    if (ours) {
        unlink(path_.c_str());
    }
}

void IpcServer::serve(Responder responder) {
    responder_ = std::move(responder);
    try {
        listenSource_ = loop_.addReadSource(listener_.get(), [this] { acceptAll(); });
    } catch (...) {
        listener_.reset(); // no client may wait for a server that never reads
        unlink(path_.c_str());
        throw;
    }
}

void IpcServer::acceptAll() {
    for (;;) {
        base::UniqueFd fd(accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!fd.valid()) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            if ((errno == EMFILE || errno == ENFILE) && refuseOne()) {
                continue;
            }
            return; // nothing waits (or no descriptor can be had at all)
        }
        if (!isSameUser(fd.get())) {
            continue;
        }
        const int number = fd.get();
        Connection connection;
        connection.fd = std::move(fd);
        const auto slot = connections_.emplace(number, std::move(connection)).first;
        try {
            slot->second.source = loop_.addReadSource(number, [this, number] { readFrom(number); });
        } catch (const std::exception&) {
            connections_.erase(slot); // this one connection cannot be served; the others go on
            continue;
        }
        arrival_.push_back(number);
        // A client writes its line as it connects: most often it is here already.
        readFrom(number);
        if (connections_.size() > maxConnections) {
            makeRoom();
        }
    }
}

void IpcServer::makeRoom() {
    const std::deque<int> open = arrival_; // reading may close some
    for (const int fd : open) {
        readFrom(fd);
    }
    while (connections_.size() > maxConnections) {
        drop(arrival_.front());
    }
}

bool IpcServer::refuseOne() {
    // Out of descriptors, a waiting connection would wake the loop again and again: the
    // descriptor kept in reserve lets it be accepted and closed at once.
    if (!spare_.valid()) {
        return false;
    }
    spare_.reset();
    bool refused = false;
    {
        const base::UniqueFd waiting(accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        refused = waiting.valid();
    }
    spare_.reset(open("/dev/null", O_RDONLY | O_CLOEXEC));
    return refused;
}

void IpcServer::readFrom(int fd) {
    std::array<char, 4096> buffer;
    for (;;) {
        auto found = connections_.find(fd);
        if (found == connections_.end()) {
            return; // closed while its lines were handled
        }
        Connection& connection = found->second;
        const ssize_t n = read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno == EAGAIN) {
            return;
        }
        if (n <= 0) {
            drop(fd); // a line cut off by the end is no request
            return;
        }
        connection.received += static_cast<std::size_t>(n);
        const auto lines =
            connection.reader.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
        const bool overLimit = connection.received > maxBytesPerConnection;
        for (const auto& line : lines) {
            deliver(fd, line);
        }
        if (overLimit) {
            drop(fd);
            return;
        }
    }
}

void IpcServer::deliver(int fd, const std::string& line) {
    const auto message = parseIpcLine(line);
    if (!message || !connections_.contains(fd)) {
        return;
    }
    if (clientHasGone(fd)) {
        // It gave up (or ended) before the line was taken, and may have said so: acting now would
        // make that untrue.
        drop(fd);
        return;
    }
    const auto reply = responder_(*message);
    if (!connections_.contains(fd)) {
        return; // closed meanwhile
    }
    // One short line: it fits the socket's buffer, and a client that reads nothing loses it.
    const std::string text = reply.value_or("ok").substr(0, ipcLineLimit) + "\n";
    (void)::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

void IpcServer::drop(int fd) {
    auto found = connections_.find(fd);
    if (found == connections_.end()) {
        return;
    }
    loop_.removeSource(found->second.source);
    connections_.erase(found); // closes it, now that the loop no longer watches it
    arrival_.erase(std::remove(arrival_.begin(), arrival_.end(), fd), arrival_.end());
}

} // namespace platform::runtime
