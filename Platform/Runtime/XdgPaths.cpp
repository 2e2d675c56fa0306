/*
 * Resolves the XDG base folders through an injected lookup, so tests can supply their own
 * environment while fromProcess reads getenv. Each folder accepts its variable only when it is an
 * absolute path; otherwise it falls back to a path under home(). home() tries $HOME, then the
 * password database, then "/".
 */
#include "Platform/Runtime/XdgPaths.hpp"

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform::runtime {

XdgPaths::XdgPaths(Lookup lookup) : lookup_(std::move(lookup)) {}

XdgPaths XdgPaths::fromProcess() {
    return XdgPaths([](std::string_view name) -> std::optional<std::string> {
        const char* value = std::getenv(std::string(name).c_str());
        if (value == nullptr) {
            return std::nullopt;
        }
        return std::string(value);
    });
}

// A relative or empty value is treated as unset, so nothing ever resolves against the working
// folder.
std::optional<std::filesystem::path> XdgPaths::absolute(std::string_view name) const {
    auto value = lookup_(name);
    if (!value || value->empty() || value->front() != '/') {
        return std::nullopt;
    }
    return std::filesystem::path(*value);
}

std::filesystem::path XdgPaths::home() const {
    if (auto fromEnv = absolute("HOME")) {
        return *fromEnv;
    }
    // sysconf may return -1 when there is no limit; 16384 bytes is used then.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return std::filesystem::path(found->pw_dir);
    }
    // No usable home at all: a root an ordinary user cannot write to, so writes fail visibly
    // instead of landing relative to the working folder.
    return std::filesystem::path("/");
}

std::filesystem::path XdgPaths::homeOr(std::string_view name, const std::filesystem::path& fallback) const {
    if (auto fromEnv = absolute(name)) {
        return *fromEnv;
    }
    return home() / fallback;
}

std::filesystem::path XdgPaths::dataHome() const {
    return homeOr("XDG_DATA_HOME", ".local/share");
}
std::filesystem::path XdgPaths::configHome() const {
    return homeOr("XDG_CONFIG_HOME", ".config");
}
std::filesystem::path XdgPaths::cacheHome() const {
    return homeOr("XDG_CACHE_HOME", ".cache");
}
std::filesystem::path XdgPaths::stateHome() const {
    return homeOr("XDG_STATE_HOME", ".local/state");
}
// The fallback is built from the uid, not from home().
std::filesystem::path XdgPaths::runtimeDir() const {
    if (auto fromEnv = absolute("XDG_RUNTIME_DIR")) {
        return *fromEnv;
    }
    return std::filesystem::path("/tmp") / ("runtime-" + std::to_string(getuid()));
}

} // namespace platform::runtime
