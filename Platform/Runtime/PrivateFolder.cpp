#include "Platform/Runtime/PrivateFolder.hpp"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::runtime {

namespace {

void checkStatus(const std::filesystem::path& folder, const struct stat& status) {
    if (!S_ISDIR(status.st_mode)) {
        throw PrivateFolderError(folder.string() + " is not a folder");
    }
    if (status.st_uid != geteuid()) {
        throw PrivateFolderError(folder.string() + " belongs to another user");
    }
    if ((status.st_mode & 077) != 0) {
        throw PrivateFolderError(folder.string() + " is open to other users");
    }
}

bool isPlainComponent(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

} // namespace

void checkPrivateFolder(const std::filesystem::path& folder) {
    struct stat status {};
    if (lstat(folder.c_str(), &status) != 0) {
        throw PrivateFolderError(folder.string() + ": " + std::strerror(errno));
    }
    checkStatus(folder, status);
}

std::filesystem::path preparePrivateFolder(const std::filesystem::path& base, std::string_view name) {
    if (!isPlainComponent(name)) {
        throw PrivateFolderError("not a plain folder name: " + std::string(name));
    }
    // A session without a runtime folder of its own gets one (in the temporary folder, where a
    // folder someone else made there fails the checks below).
    if (mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) {
        throw PrivateFolderError(base.string() + ": " + std::strerror(errno));
    }
    // The base may be reached through a symlink (some systems link the runtime folder), but
    // what it leads to must still be private.
    struct stat baseStatus {};
    if (stat(base.c_str(), &baseStatus) != 0) {
        throw PrivateFolderError(base.string() + ": " + std::strerror(errno));
    }
    checkStatus(base, baseStatus);
    const auto folder = base / std::string(name);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        throw PrivateFolderError(folder.string() + ": " + std::strerror(errno));
    }
    checkPrivateFolder(folder);
    return folder;
}

} // namespace platform::runtime
