#pragma once

#include <filesystem>

namespace corvelane::AppPaths {

// The application-support folder "Corvelane" ($XDG_DATA_HOME/Corvelane). Not created here: each
// writer creates it before writing a file into it.
std::filesystem::path support();

} // namespace corvelane::AppPaths
