/*
 * Keeps user defaults as one JSON object that the constructor loads once. Every setBoolean
 * serialises a changed copy of that object, keeps it and saves it atomically. The saved file sits
 * in a per-app folder under the config home, and the folder is created private when it is missing.
 */
#include "Platform/Runtime/UserDefaults.hpp"

#include "Foundation/AtomicFile.hpp"
#include "Foundation/JsonCodec.hpp"

#include <sys/stat.h>

namespace platform::runtime {

namespace fs = std::filesystem;

// An unreadable file, unparsable text, or JSON that is not an object leaves values_ as the empty
// object.
UserDefaults::UserDefaults(fs::path file) : file_(std::move(file)) {
    const auto text = base::readWholeFile(file_);
    if (!text) {
        return;
    }
    auto parsed = base::jsoncodec::parse<nlohmann::json>(*text);
    if (parsed && parsed->is_object()) {
        values_ = std::move(*parsed);
    }
}

fs::path UserDefaults::fileFor(const fs::path& configHome, std::string_view bundleIdentifier) {
    return configHome / fs::path(std::string(bundleIdentifier)) / "defaults.json";
}

std::optional<bool> UserDefaults::boolean(std::string_view key) const {
    const auto found = values_.find(std::string(key));
    if (found == values_.end() || !found->is_boolean()) {
        return std::nullopt;
    }
    return found->get<bool>();
}

bool UserDefaults::setBoolean(std::string_view key, bool value) {
    // The change is made on a copy, so a failed dump leaves values_ untouched. Once the dump
    // succeeds, the value is kept in memory even when save() then fails.
    auto next = values_;
    next[std::string(key)] = value;
    std::string text;
    try {
        text = next.dump(2) + "\n";
    } catch (const nlohmann::json::exception&) {
        return false; // a key that is not valid UTF-8 is refused; nothing changes
    }
    values_ = std::move(next);
    return save(text);
}

bool UserDefaults::save(const std::string& text) const {
    const fs::path folder = file_.parent_path();
    std::error_code error;
    // Permissions are narrowed only on a folder made here; an existing folder keeps its mode.
    if (!fs::is_directory(folder, error)) {
        fs::create_directories(folder, error);
        if (error) {
            return false;
        }
        ::chmod(folder.c_str(), 0700);
    }
    return base::writeFileAtomically(file_, text);
}

} // namespace platform::runtime
