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

// The folder `name` inside `base` (the user's runtime folder), each created with mode 0700 when
// missing. Both must pass checkPrivateFolder; `name` must be one plain path component.
std::filesystem::path preparePrivateFolder(const std::filesystem::path& base, std::string_view name);

} // namespace platform::runtime
