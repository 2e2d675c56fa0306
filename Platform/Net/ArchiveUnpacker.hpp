#pragma once

#include "Platform/Net/Base64.hpp"

#include <filesystem>
#include <stdexcept>

namespace platform::net {

struct UnpackError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Unpacks a zip archive held in memory into `destination` (an existing folder).
// Refuses absolute names, ".." components, symbolic links that are absolute or climb with "..",
// writing through a link, hard links and special files. Folders end up 0700, files lose
// set-id bits and group/world write; ownership is never restored. Throws UnpackError.
void unpackZip(const Bytes& archive, const std::filesystem::path& destination);

} // namespace platform::net
