#include "Corvelane/Launch/OutputFolder.hpp"

#include "Foundation/AtomicFile.hpp"
#include "Foundation/UniqueFd.hpp"

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <system_error>
#include <unistd.h>

namespace corvelane::OutputFolder {

namespace fs = std::filesystem;

namespace {

// An empty file fits on a full disk: only blocks taken for `room` bytes prove the room is there.
std::error_code roomRefused(const fs::path& folder, std::uintmax_t room) {
    if (room == 0) {
        return {};
    }
    std::string name = (folder / ".room-XXXXXX").string();
    const base::UniqueFd fd(::mkostemp(name.data(), O_CLOEXEC));
    if (!fd.valid()) {
        return {errno, std::generic_category()};
    }
    const int failed = ::posix_fallocate(fd.get(), 0, static_cast<off_t>(room));
    ::unlink(name.c_str());
    return failed == 0 ? std::error_code() : std::error_code(failed, std::generic_category());
}

} // namespace

std::optional<std::string> prepare(const fs::path& folder, std::uintmax_t room) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (!error && !fs::is_directory(folder, error) && !error) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
    // What any file written into it needs: a new file of its own there (made and removed again,
    // so no file of the folder's is touched).
    if (!error) {
        error = base::replacementRefused(folder / "output");
    }
    if (!error) {
        error = roomRefused(folder, room);
    }
    return error ? std::optional(error.message()) : std::nullopt;
}

} // namespace corvelane::OutputFolder
