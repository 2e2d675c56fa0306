#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace platform::runtime {

// The app's user defaults: one JSON object in a file of its own, read once and written
// atomically after every change. A missing or damaged file reads as empty.
class UserDefaults {
public:
    explicit UserDefaults(std::filesystem::path file);

    // $XDG_CONFIG_HOME/<bundle identifier>/defaults.json
    static std::filesystem::path fileFor(const std::filesystem::path& configHome,
                                         std::string_view bundleIdentifier);

    // Absent when the key is missing or holds something other than a Boolean.
    std::optional<bool> boolean(std::string_view key) const;
    // Keeps the value and saves the file; false when it was not saved (a key that is
    // not valid UTF-8 is refused outright).
    bool setBoolean(std::string_view key, bool value);

    const std::filesystem::path& file() const { return file_; }

private:
    bool save(const std::string& text) const;

    std::filesystem::path file_;
    nlohmann::json values_ = nlohmann::json::object();
};

} // namespace platform::runtime
