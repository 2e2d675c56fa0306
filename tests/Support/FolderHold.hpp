#pragma once

#include "Foundation/HeldFolder.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>

namespace corvelane::testkit {

// The folder that lies at `path` now, held as the live copy holds its data folder: for as long as
// that same folder lies at the path.
inline base::HeldFolder holdFolderAt(const std::filesystem::path& path) {
    struct stat held {};
    if (::stat(path.c_str(), &held) != 0) {
        throw std::runtime_error("no folder to hold at " + path.string());
    }
    return [path, held] {
        struct stat there {};
        return ::stat(path.c_str(), &there) == 0 && there.st_dev == held.st_dev &&
               there.st_ino == held.st_ino;
    };
}

// Swaps what lies at the two paths in one step, so a holder never finds neither there.
inline void exchangePlaces(const std::filesystem::path& one, const std::filesystem::path& other) {
    if (::renameat2(AT_FDCWD, one.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) != 0) {
        throw std::system_error(errno, std::generic_category(), "exchanging " + one.string());
    }
}

} // namespace corvelane::testkit
