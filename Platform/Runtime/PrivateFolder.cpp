#include "Platform/Runtime/PrivateFolder.hpp"

#include "Foundation/UniqueFd.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::runtime {

namespace {

void checkOwnFolder(const std::filesystem::path& folder, const struct stat& status) {
    if (!S_ISDIR(status.st_mode)) {
        throw PrivateFolderError(folder.string() + " is not a folder");
    }
    if (status.st_uid != geteuid()) {
        throw PrivateFolderError(folder.string() + " belongs to another user");
    }
}

void checkStatus(const std::filesystem::path& folder, const struct stat& status) {
    checkOwnFolder(folder, status);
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

void closePrivateFolder(const std::filesystem::path& folder) {
    const base::UniqueFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) {
        const int error = errno;
        if (error != ENOTDIR && error != ELOOP) {
            throw PrivateFolderError(folder.string() + ": " + std::strerror(error));
        }
        // Only to say what it is: nothing is done through the path.
        struct stat there {};
        const bool link = lstat(folder.c_str(), &there) == 0 && S_ISLNK(there.st_mode);
        throw PrivateFolderError(folder.string() +
                                 (link ? " is a symbolic link, not a folder" : " is not a folder"));
    }
    struct stat status {};
    if (fstat(fd.get(), &status) != 0) {
        throw PrivateFolderError(folder.string() + ": " + std::strerror(errno));
    }
    // Another user's folder is never changed, whoever this process runs as.
    checkOwnFolder(folder, status);
    if ((status.st_mode & 07777) != 0700 && fchmod(fd.get(), 0700) != 0) {
        throw PrivateFolderError(folder.string() + ": " + std::strerror(errno));
    }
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
    // Made open to others by another program, it is still this user's: closed, it is used.
    closePrivateFolder(folder);
    return folder;
}

} // namespace platform::runtime
