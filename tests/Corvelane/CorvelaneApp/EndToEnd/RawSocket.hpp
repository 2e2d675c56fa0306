#pragma once

// A client of the app's socket that writes whatever bytes it is given (a burst, half a line),
// where the app's own clients always send one whole line and wait for its answer.

#include <cstdio>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace corvelane::testkit {

// A connection to the app's socket with `line` written whole; -1 when it could not be.
inline int connectAndWrite(const std::filesystem::path& socket, const std::string& line) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::send(fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The app's answer on the connection, waited for up to `timeoutMs` (30 s unless told).
inline std::string answerOn(int fd, int timeoutMs = 30000) {
    std::string text;
    char byte = 0;
    pollfd readable{fd, POLLIN, 0};
    while (::poll(&readable, 1, timeoutMs) > 0 && ::read(fd, &byte, 1) == 1 && byte != '\n') {
        text += byte;
    }
    return text;
}

} // namespace corvelane::testkit
