#pragma once

#include "Platform/Runtime/DesktopEntry.hpp"

#include <filesystem>
#include <stdexcept>
#include <string>

namespace platform::runtime {

// Why the login item could not be changed, in a sentence for the user.
class LoginItemError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The app as a login item (the login-item service's main app): an autostart entry named after the
// bundle in <config home>/autostart, which the desktop starts at login.
class LoginItem {
public:
    // Throws LoginItemError when the bundle identifier cannot name a file.
    LoginItem(std::filesystem::path configHome, const std::string& bundleIdentifier, DesktopEntry entry);

    // Writes the entry (creating the folder). Throws LoginItemError.
    void registerItem() const;
    // Removes the entry; one that is not there is already unregistered. Throws LoginItemError.
    void unregisterItem() const;
    bool isRegistered() const;

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    DesktopEntry entry_;
};

} // namespace platform::runtime
