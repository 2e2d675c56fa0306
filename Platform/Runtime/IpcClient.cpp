#include "Platform/Runtime/IpcClient.hpp"

#include "Foundation/UniqueFd.hpp"
#include "Platform/Runtime/IpcServer.hpp"
#include "Platform/Runtime/PrivateFolder.hpp"
#include "Platform/Runtime/UnixAddress.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace platform::runtime {

namespace {

struct Sent {
    IpcDelivery delivery = IpcDelivery::failed;
    base::UniqueFd connection; // open only once connected (and the line, if any, went out whole)
};

// Connects to the instance's socket in `folder`: open when an instance listens there.
Sent connectTo(const std::filesystem::path& folder) {
    struct stat status {};
    if (lstat(folder.c_str(), &status) != 0) {
        return {errno == ENOENT ? IpcDelivery::notRunning : IpcDelivery::failed, {}};
    }
    try {
        checkPrivateFolder(folder);
    } catch (const PrivateFolderError&) {
        return {IpcDelivery::failed, {}};
    }

    const auto address = unixAddress(IpcServer::socketPath(folder));
    if (!address) {
        return {IpcDelivery::failed, {}};
    }

    base::UniqueFd connection(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const int fd = connection.get();
    if (!connection.valid()) {
        return {IpcDelivery::failed, {}};
    }
    // A hung instance must not hang the caller.
    const timeval limit{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        const int error = errno;
        return {error == ENOENT || error == ECONNREFUSED ? IpcDelivery::notRunning : IpcDelivery::failed, {}};
    }
    return {IpcDelivery::unanswered, std::move(connection)}; // as yet
}

// Connects to the instance's socket and sends the message's line.
Sent connectAndSend(const std::filesystem::path& folder, const IpcMessage& message) {
    const auto line = formatIpcLine(message);
    if (!line) {
        return {IpcDelivery::refused, {}};
    }
    Sent sent = connectTo(folder);
    if (!sent.connection.valid()) {
        return sent;
    }
    const int fd = sent.connection.get();
    std::size_t done = 0;
    while (done < line->size()) {
        const ssize_t n = send(fd, line->data() + done, line->size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return {IpcDelivery::failed, {}};
        }
        done += static_cast<std::size_t>(n);
    }
    return sent;
}

// The instance's answer line, once it comes: taken, unanswered when the connection closes first,
// timed out when the time runs out.
IpcReply answerOn(int fd, double timeout) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    IpcLineReader reader;
    // Room for a whole answer, so that one read takes all of an answer that is there.
    std::array<char, ipcLineLimit + 1> buffer;
    for (;;) {
        const auto left =
            std::chrono::duration<double, std::milli>(deadline - std::chrono::steady_clock::now()).count();
        // Once the time is up, one last look without waiting: an answer already there counts.
        const bool last = left <= 0;
        pollfd readable{fd, POLLIN, 0};
        const int ready = poll(&readable, 1, last ? 0 : static_cast<int>(std::ceil(left)));
        if ((ready < 0 && errno == EINTR) || (ready == 0 && !last)) {
            continue;
        }
        if (ready <= 0) {
            return {IpcDelivery::timedOut, std::nullopt};
        }
        const ssize_t n = read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return {IpcDelivery::unanswered, std::nullopt}; // closed before a whole answer
        }
        if (auto lines = reader.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
            !lines.empty()) {
            return {IpcDelivery::taken, std::move(lines.front())};
        }
        if (last) {
            return {IpcDelivery::timedOut, std::nullopt};
        }
    }
}

} // namespace

IpcReply awaitIpcAnswer(base::UniqueFd connection, double timeout) {
    // Only an answer says the instance took the line: one in the socket's buffer may yet be lost.
    const IpcReply reply = answerOn(connection.get(), timeout);
    // Hung up before the caller can say what became of the line, so the instance drops it if it
    // has not taken it yet. Shut down, not only closed: a child process that holds a copy of the
    // descriptor for a moment must not keep the connection open.
    shutdown(connection.get(), SHUT_RDWR);
    connection.reset();
    return reply;
}

IpcReply requestIpcReply(const std::filesystem::path& folder, const IpcMessage& message, double timeout) {
    Sent sent = connectAndSend(folder, message);
    if (!sent.connection.valid()) {
        return {sent.delivery, std::nullopt};
    }
    shutdown(sent.connection.get(), SHUT_WR); // the request is whole
    return awaitIpcAnswer(std::move(sent.connection), timeout);
}

IpcDelivery sendIpcMessage(const std::filesystem::path& folder, const IpcMessage& message) {
    return requestIpcReply(folder, message).delivery;
}

bool isListening(const std::filesystem::path& folder) {
    return connectTo(folder).connection.valid();
}

bool takesConnections(const std::filesystem::path& folder, double timeout) {
    const Sent sent = connectTo(folder);
    if (!sent.connection.valid()) {
        return false;
    }
    const int fd = sent.connection.get();
    shutdown(fd, SHUT_WR); // nothing to say: the instance drops it once taken
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    for (;;) {
        const auto left =
            std::chrono::duration<double, std::milli>(deadline - std::chrono::steady_clock::now()).count();
        pollfd readable{fd, POLLIN, 0};
        const int ready = poll(&readable, 1, std::max(0, static_cast<int>(std::ceil(left))));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return true;
        }
        char byte = 0;
        const ssize_t n = read(fd, &byte, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Taken and dropped, it ends as any connection does; still waiting when the socket went,
        // it is reset.
        return !(n < 0 && errno == ECONNRESET);
    }
}

} // namespace platform::runtime
