/*
 * Copies the path with its closing null into sun_path; an empty path, or one that leaves no room
 * for that null, gives nothing.
 */
#include "Platform/Runtime/UnixAddress.hpp"

#include <cstring>
#include <string>
#include <sys/socket.h>

namespace platform::runtime {

std::optional<sockaddr_un> unixAddress(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    if (text.empty() || text.size() >= sizeof address.sun_path) {
        return std::nullopt;
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

} // namespace platform::runtime
