#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::runtime {

// The per-user base folders of the XDG base-directory rules. A variable that is unset, empty or
// not an absolute path falls back to its default under the home folder.
class XdgPaths {
public:
    // Looks up one environment variable; absent when unset.
    using Lookup = std::function<std::optional<std::string>(std::string_view name)>;

    explicit XdgPaths(Lookup lookup);
    // Reads the live process environment on every call.
    static XdgPaths fromProcess();

    // $HOME, else the password database's home folder.
    std::filesystem::path home() const;
    std::filesystem::path dataHome() const;   // $XDG_DATA_HOME or ~/.local/share
    std::filesystem::path configHome() const; // $XDG_CONFIG_HOME or ~/.config
    std::filesystem::path cacheHome() const;  // $XDG_CACHE_HOME or ~/.cache
    std::filesystem::path stateHome() const;  // $XDG_STATE_HOME or ~/.local/state
    // $XDG_RUNTIME_DIR, else /tmp/runtime-<uid> as other programs of a session without one use
    // (it may not exist yet: preparePrivateFolder makes it, private, for whoever serves there).
    std::filesystem::path runtimeDir() const;

private:
    std::optional<std::filesystem::path> absolute(std::string_view name) const;
    std::filesystem::path homeOr(std::string_view name, const std::filesystem::path& fallback) const;

    Lookup lookup_;
};

} // namespace platform::runtime
