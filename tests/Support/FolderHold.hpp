#pragma once

#include "Foundation/StateFolder.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace corvelane::testkit {

// The folder that lies at `path` now, held as the live copy holds its data folder: written through
// its descriptor for as long as that same folder lies at the path.
inline std::shared_ptr<base::StateFolder> holdFolderAt(const std::filesystem::path& path) {
    base::UniqueFd folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) {
        throw std::runtime_error("no folder to hold at " + path.string());
    }
    return base::StateFolder::held(path, std::move(folder));
}

// Swaps what lies at the two paths in one step, so a holder never finds neither there.
inline void exchangePlaces(const std::filesystem::path& one, const std::filesystem::path& other) {
    if (::renameat2(AT_FDCWD, one.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) != 0) {
        throw std::system_error(errno, std::generic_category(), "exchanging " + one.string());
    }
}

} // namespace corvelane::testkit
