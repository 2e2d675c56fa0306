#include "Corvelane/Launch/OutputFolder.hpp"

#include "Foundation/AtomicFile.hpp"

#include <system_error>

namespace corvelane::OutputFolder {

namespace fs = std::filesystem;

std::optional<std::string> prepare(const fs::path& folder) {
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
    return error ? std::optional(error.message()) : std::nullopt;
}

} // namespace corvelane::OutputFolder
