#include "Platform/Runtime/PathLock.hpp"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>

namespace platform::runtime {

namespace {

// FNV-1a, 64 bits: the same name in every build, and room for a path of any length.
std::uint64_t fingerprint(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    }
    return hash;
}

struct Address {
    sockaddr_un address{};
    socklen_t length = 0;
};

Address addressOf(const std::filesystem::path& path) {
    const std::string name = PathLock::name(path);
    Address result;
    result.address.sun_family = AF_UNIX;
    // A leading zero byte puts the name in the abstract namespace, where no file stands for it.
    std::memcpy(result.address.sun_path + 1, name.data(), name.size());
    result.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return result;
}

base::UniqueFd unixSocket(const std::filesystem::path& path) {
    base::UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.valid()) {
        throw std::system_error(errno, std::generic_category(), path.string());
    }
    return fd;
}

enum class Holder { none, thisUser, anotherUser };

// Only a holder that takes the looker's connection can show whose it is: a socket that is bound
// and does not listen, or whose queue is full (EAGAIN), proves nothing, as anyone can make one.
// The looker never waits on the holder, and its connection is closed before this returns.
Holder holderOf(const std::filesystem::path& path, const Address& address) {
    const base::UniqueFd fd = unixSocket(path);
    while (connect(fd.get(), reinterpret_cast<const sockaddr*>(&address.address), address.length) != 0) {
        if (errno != EINTR) {
            return Holder::none;
        }
    }
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(fd.get(), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
        throw std::system_error(errno, std::generic_category(), path.string());
    }
    return credentials.uid == geteuid() ? Holder::thisUser : Holder::anotherUser;
}

} // namespace

std::string PathLock::name(const std::filesystem::path& path) {
    const std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
    constexpr char digits[] = "0123456789abcdef";
    std::string hex(16, '0');
    std::uint64_t hash = fingerprint(absolute);
    for (auto digit = hex.rbegin(); digit != hex.rend(); ++digit, hash >>= 4) {
        *digit = digits[hash & 0xf];
    }
    return "platform.path-lock/" + std::to_string(geteuid()) + "/" + hex;
}

std::optional<PathLock> PathLock::tryLock(const std::filesystem::path& path) {
    const Address address = addressOf(path);
    base::UniqueFd fd = unixSocket(path);
    if (bind(fd.get(), reinterpret_cast<const sockaddr*>(&address.address), address.length) == 0) {
        // Listening, so that others can tell whose it is.
        if (listen(fd.get(), SOMAXCONN) != 0) {
            throw std::system_error(errno, std::generic_category(), path.string());
        }
        return PathLock(std::move(fd));
    }
    if (errno != EADDRINUSE) {
        throw std::system_error(errno, std::generic_category(), path.string());
    }
    switch (holderOf(path, address)) {
    case Holder::thisUser:
        return std::nullopt;
    case Holder::anotherUser:
        throw std::system_error(EADDRINUSE, std::generic_category(), path.string() + " (another user's)");
    case Holder::none:
        break;
    }
    // Bound and not listening, or with a full queue: anyone may make such a socket, so it is no
    // proof of a holder of this user's (one of those listens as soon as it has bound).
    throw std::system_error(EADDRINUSE, std::generic_category(), path.string() + " (not answering)");
}

bool PathLock::isHeld(const std::filesystem::path& path) {
    try {
        return holderOf(path, addressOf(path)) == Holder::thisUser;
    } catch (const std::system_error&) {
        return false; // no socket to look with: nothing can be said to hold it
    }
}

void PathLock::forgetLookers() {
    for (;;) {
        const base::UniqueFd looker(accept4(fd_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!looker.valid() && errno != EINTR && errno != ECONNABORTED) {
            return; // none left (or none can be taken now: the next call tries again)
        }
    }
}

} // namespace platform::runtime
