#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// The folder a launch mode that writes files (the self-test, the snapshots) is given.
namespace corvelane::OutputFolder {

// Makes `folder` with its missing parents and proves that it takes a new file and that its disk
// has `room` bytes free for the files to come (a file holding that much is made and removed again;
// nothing of the folder's is touched). Why it cannot be used, as the system words it ("Not a
// directory", "No space left on device"), or nothing when it can.
std::optional<std::string> prepare(const std::filesystem::path& folder, std::uintmax_t room = 0);

} // namespace corvelane::OutputFolder
