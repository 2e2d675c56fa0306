/*
 * Keeps the app's autostart entry as one file under the config home: the constructor fixes its
 * path from the bundle identifier, registering writes the desktop entry's text there atomically,
 * and unregistering removes it. Each failure to change it is thrown as a LoginItemError worded for
 * the user.
 */
#include "Platform/Runtime/LoginItem.hpp"

#include "Foundation/AtomicFile.hpp"

#include <system_error>

namespace platform::runtime {

namespace {

std::filesystem::path entryFile(const std::filesystem::path& configHome,
                                const std::string& bundleIdentifier) {
    const auto name = plainFileName(bundleIdentifier + ".desktop");
    if (!name) {
        throw LoginItemError("The app’s identifier cannot name a login item.");
    }
    return configHome / "autostart" / *name;
}

} // namespace

LoginItem::LoginItem(std::filesystem::path configHome, const std::string& bundleIdentifier,
                     DesktopEntry entry)
    : file_(entryFile(configHome, bundleIdentifier)), entry_(std::move(entry)) {}

void LoginItem::registerItem() const {
    const auto text = entry_.text();
    if (!text) {
        throw LoginItemError("The app’s location cannot be started at login.");
    }
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    if (error || !base::writeFileAtomically(file_, *text)) {
        throw LoginItemError("The login item could not be saved in " + file_.parent_path().string() + ".");
    }
}

void LoginItem::unregisterItem() const {
    std::error_code error;
    // Removing a file that is not there reports no error, so an entry already gone counts as
    // unregistered.
    std::filesystem::remove(file_, error);
    if (error) {
        throw LoginItemError("The login item could not be removed from " + file_.parent_path().string() +
                             ".");
    }
}

bool LoginItem::isRegistered() const {
    std::error_code error;
    // Any error in the check, such as an unreadable folder, reads as not registered.
    return std::filesystem::is_regular_file(file_, error);
}

} // namespace platform::runtime
