#pragma once

#include "Foundation/UniqueFd.hpp"

#include <string>

namespace base {

// A file by its name inside an open folder. Every call on it is made relative to the folder's
// descriptor (openat, renameat, unlinkat, fstatat), so it stays in that folder whatever is renamed
// into the folder's place meanwhile. The folder outlives the value.
struct FileAt {
    const UniqueFd& folder;
    std::string name;
};

} // namespace base
