#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace platform::runtime {

// A folder that must not be trusted: wrong owner, open to others, a symlink, or a bad name.
class PrivateFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws PrivateFolderError unless `folder` is a real folder owned by this user that no one
// else may enter.
void checkPrivateFolder(const std::filesystem::path& folder);

// Closes `folder`, a real folder of this user's, to everyone else (mode 0700, when it is not so
// already). It is opened without following a symlink and changed through that descriptor, so the
// folder changed is the one checked. Throws PrivateFolderError, changing nothing, when it is not a
// folder (a symlink among others), belongs to another user, or cannot be opened or changed.
void closePrivateFolder(const std::filesystem::path& folder);

// The folder `name` inside `base` (the user's runtime folder), each created with mode 0700 when
// missing. The base must pass checkPrivateFolder; `name`, one plain path component, is closed to
// others by closePrivateFolder.
std::filesystem::path preparePrivateFolder(const std::filesystem::path& base, std::string_view name);

} // namespace platform::runtime
