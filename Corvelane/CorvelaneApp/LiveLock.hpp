#pragma once

#include <filesystem>

namespace corvelane {

// The lock beside the journal: the copy that runs live on a data folder holds it for as long as
// it runs, whatever its runtime folder.
inline std::filesystem::path liveLockFile(const std::filesystem::path& dataFolder) {
    return dataFolder / "live.lock";
}

} // namespace corvelane
