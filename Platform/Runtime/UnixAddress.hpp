#pragma once

#include <filesystem>
#include <optional>
#include <sys/un.h>

namespace platform::runtime {

// The socket address for a path; absent when the path is too long for one.
std::optional<sockaddr_un> unixAddress(const std::filesystem::path& path);

} // namespace platform::runtime
