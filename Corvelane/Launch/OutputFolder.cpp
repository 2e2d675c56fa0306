#include "Corvelane/Launch/OutputFolder.hpp"

#include "Foundation/UniqueFd.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <unistd.h>

namespace corvelane::OutputFolder {

namespace fs = std::filesystem;

std::optional<std::string> prepare(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (!error && !fs::is_directory(folder, error) && !error) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
    if (error) {
        return error.message();
    }
    // A name of its own, so no file of the folder's is ever replaced.
    std::string probe = (folder / ".corvelane-XXXXXX").string();
    const base::UniqueFd made(::mkstemp(probe.data()));
    if (!made.valid()) {
        return std::strerror(errno);
    }
    ::unlink(probe.c_str());
    return std::nullopt;
}

} // namespace corvelane::OutputFolder
